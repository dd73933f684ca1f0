/*
 * Builds the body of a form post from name and value pairs. Each part is escaped before encoded()
 * joins them, so a literal "&" or "=" inside a value cannot be taken for a separator.
 */
#include "platform/net/form.h"

namespace net {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

void Form::add(std::string name, std::string value) {
    fields_.push_back({std::move(name), std::move(value)});
}

std::string Form::encoded() const {
    std::string body;
    for (const FormField& field : fields_) {
        // Holds for every field after the first, even one with an empty name, since "=" is always
        // written.
        if (!body.empty()) {
            body += '&';
        }
        body += formEncode(field.name);
        body += '=';
        body += formEncode(field.value);
    }
    return body;
}

void appendPercentEncoded(std::string& out, std::string_view text, SpaceAs space) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        // Unsigned, so a byte above 0x7F gives hex indexes from 0 to 15: 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else if (c == ' ' && space == SpaceAs::Plus) {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
}

std::string formEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    appendPercentEncoded(out, text, SpaceAs::Plus);
    return out;
}

}  // namespace net
