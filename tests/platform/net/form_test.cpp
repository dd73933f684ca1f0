/*
 * Runs `net::Form` through a table of cases: a case's fields are added one by one and the encoded
 * text is compared whole, so order, repeats, empty values and escaping are checked together.
 */
#include "platform/net/form.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* name;
    std::vector<net::FormField> fields;
    std::string expected;
};

class FormEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FormEncodingTest, EncodesFieldsInOrder) {
    net::Form form;
    for (const auto& field : GetParam().fields) {
        form.add(field.name, field.value);
    }
    EXPECT_EQ(form.encoded(), GetParam().expected);
}

// In Separators the value `1+2 & 3=4` becomes `1%2B2+%26+3%3D4`: a space is written as `+`, so a
// literal plus has to be escaped to stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormEncodingTest,
    ::testing::Values(EncodingCase{"Empty", {}, ""},
                      EncodingCase{"OrderAndRepeats", {{"b", "2"}, {"a", "1"}, {"b", "3"}}, "b=2&a=1&b=3"},
                      EncodingCase{"EmptyValueKept", {{"password", ""}, {"lang", "es"}}, "password=&lang=es"},
                      EncodingCase{"Unreserved", {{"k", "Az09-._~"}}, "k=Az09-._~"},
                      EncodingCase{"Separators", {{"a&b=c", "1+2 & 3=4"}}, "a%26b%3Dc=1%2B2+%26+3%3D4"},
                      EncodingCase{"Utf8Bytes", {{"name", "ñandú ü"}}, "name=%C3%B1and%C3%BA+%C3%BC"},
                      EncodingCase{"ReservedAndControl", {{"q", "/?#%\n|*"}}, "q=%2F%3F%23%25%0A%7C%2A"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
