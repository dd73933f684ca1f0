#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace net {

struct FormField {
    std::string name;
    std::string value;
};

// An HTML form as the web API expects it: fields kept in insertion order (names may repeat),
// sent as application/x-www-form-urlencoded UTF-8.
class Form {
  public:
    void add(std::string name, std::string value);
    const std::vector<FormField>& fields() const { return fields_; }
    // "name=value" pairs joined by "&"; RFC 3986 unreserved bytes kept, a space as "+",
    // every other byte of the UTF-8 text as %XX.
    std::string encoded() const;

  private:
    std::vector<FormField> fields_;
};

// How a space is written: "+" in a form, "%20" in a URL's query.
enum class SpaceAs { Plus, Percent };

// Appends `text` with RFC 3986 unreserved bytes kept and every other byte as %XX (upper-case hex digits).
void appendPercentEncoded(std::string& out, std::string_view text, SpaceAs space);

// Percent-encodes one name or value the way encoded() does.
std::string formEncode(const std::string& text);

}  // namespace net
