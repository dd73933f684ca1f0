#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace player {

// A list of texts held as one block of bytes and the end of each text in it: filling it with many short
// texts costs a few allocations, not one a text. Clearing it keeps its storage for the next fill.
class TextList {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;

        std::string_view operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }

      private:
        friend class TextList;
        const_iterator(const TextList* list, std::size_t index) : list_(list), index_(index) {}

        const TextList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return {text_.data() + begin, ends_[index] - begin};
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Room for `texts` texts of `bytes` bytes in all.
    void reserve(std::size_t texts, std::size_t bytes) {
        ends_.reserve(texts);
        text_.reserve(bytes);
    }
    void push_back(std::string_view text) {
        text_.append(text);
        ends_.push_back(text_.size());
    }
    void clear() {
        text_.clear();
        ends_.clear();
    }

    friend bool operator==(const TextList& list, const std::vector<std::string>& texts) {
        return std::equal(list.begin(), list.end(), texts.begin(), texts.end());
    }

  private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

}  // namespace player
