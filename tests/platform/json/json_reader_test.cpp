/*
 * Pins down how JSON text becomes plain records and how records are written back. Each record type
 * lists its keys and members in a static fields() function, from which readObject,
 * readWrappedArray and toJson work. The rules have two levels: a value that does not fit its field
 * leaves that field at its default, while malformed text or a wrong outermost type makes the whole
 * read an error. Most tables compare complete records, so a field filled by mistake shows up too.
 * Reads that are given limits return the value together with a count of the elements left out.
 */
#include "platform/json/json_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Tag {
    std::string nombre;
    // Pairs each key with a pointer to its member. The key is a string of its own, so renaming the
    // member alone does not change the JSON.
    static constexpr auto fields() { return std::make_tuple(json::field("nombre", &Tag::nombre)); }
    // Lets a failed or passed check compare whole records and vectors of them at once.
    bool operator==(const Tag&) const = default;
};

// The wrapper object written out as a record, used to compare readWrappedArray with reading a
// wrapped text by hand.
struct TagList {
    std::vector<Tag> tags;
    static constexpr auto fields() { return std::make_tuple(json::field("tags", &TagList::tags)); }
};

// One field of every supported kind.
struct Sample {
    std::string text;
    // The initialisers give meaning to "stays empty": a field that was not filled equals the one
    // in Sample{}, which is also what the expected records start from.
    int small = 0;
    long long big = 0;
    double real = 0;
    float single = 0;
    bool flag = false;
    Tag nested;
    std::vector<Tag> tags;
    std::vector<int> numbers;
    std::vector<std::vector<std::string>> grid;

    // The order of this tuple is the order in which the fields are written, as the writing test
    // checks with "text" before "small".
    static constexpr auto fields() {
        return std::make_tuple(json::field("text", &Sample::text), json::field("small", &Sample::small),
                               json::field("big", &Sample::big), json::field("real", &Sample::real),
                               json::field("single", &Sample::single), json::field("flag", &Sample::flag),
                               json::field("nested", &Sample::nested), json::field("tags", &Sample::tags),
                               json::field("numbers", &Sample::numbers), json::field("grid", &Sample::grid));
    }
    // Compares floating-point members exactly, so expected values must be the very ones that the
    // text converts to.
    bool operator==(const Sample&) const = default;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// Sample; failed comparisons then print JSON instead of raw bytes.
void PrintTo(const Sample& sample, std::ostream* out) {
    *out << json::toJson(sample);
}
void PrintTo(const Tag& tag, std::ostream* out) {
    *out << json::toJson(tag);
}

struct Route {
    // A number here, though a row may give it as text: "3" and 4 are both read.
    int id = 0;
    std::string nombre;
    bool optimizar = false;
    std::string transporte;
    std::string creador;
    static constexpr auto fields() {
        return std::make_tuple(json::field("id", &Route::id), json::field("nombre", &Route::nombre),
                               json::field("optimizar", &Route::optimizar),
                               json::field("transporte", &Route::transporte),
                               json::field("creador", &Route::creador));
    }
};

struct RoutePoint {
    int id = 0;
    // Filled from a number or from numeric text; "2.5" is exact in a float, which allows an
    // equality check.
    float ordenRuta = 0;
    std::string latLng;
    std::string nombrePunto;
    bool incluirPuntoRuta = false;
    static constexpr auto fields() {
        return std::make_tuple(
            json::field("id", &RoutePoint::id), json::field("ordenRuta", &RoutePoint::ordenRuta),
            json::field("latLng", &RoutePoint::latLng), json::field("nombrePunto", &RoutePoint::nombrePunto),
            json::field("incluirPuntoRuta", &RoutePoint::incluirPuntoRuta));
    }
};

struct WithDefault {
    // Differs from zero on purpose of the check: a reader that reset the field instead of leaving
    // it alone would give 0.
    int count = 7;
    static constexpr auto fields() { return std::make_tuple(json::field("count", &WithDefault::count)); }
};

// Takes any callable that edits a Sample, so that an expected record can be written as one
// expression inside a table and names just the fields that differ.
Sample with(auto change) {
    Sample sample;
    change(sample);
    return sample;
}

struct FieldCase {
    // Serves as the test's name suffix, so it must be unique and free of spaces and punctuation.
    std::string name;
    std::string object;
    Sample expected;
};

// Belongs to the parameterized tests alone; the plain TEST entries further down share the suite's
// name but not this fixture.
class FieldReading : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldReading, FillsFieldsByKeyAndLeavesTheRestEmpty) {
    const auto result = json::readObject<Sample>(GetParam().object);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldReading,
    testing::Values(
        FieldCase{"EmptyObject", "{}", Sample{}},
        FieldCase{"UnknownKeysIgnored", R"({"other": [1, {"x": 2}], "text": "a", "Text": "b"})",
                  with([](Sample& s) { s.text = "a"; })},
        FieldCase{
            "NullsLeaveFieldsEmpty",
            R"({"text": null, "small": null, "real": null, "flag": null, "nested": null, "tags": null})",
            Sample{}},
        FieldCase{"EveryKindFilled",
                  R"({"text": "ñandú", "small": -3, "big": 9007199254740993, "real": 40.4168, "single": 2.5,
                      "flag": true, "nested": {"nombre": "arte"}, "tags": [{"nombre": "a"}, {"nombre": "b"}],
                      "numbers": [1, 2], "grid": [["a"], [], ["b", "c"]]})",
                  with([](Sample& s) {
                      s.text = "ñandú";
                      s.small = -3;
                      // This is 2^53 + 1, which a double cannot hold, so the check fails if
                      // integers pass through floating point on their way.
                      s.big = 9007199254740993LL;
                      // Has no exact binary form, but the text and this literal round to the same
                      // double.
                      s.real = 40.4168;
                      s.single = 2.5F;
                      s.flag = true;
                      s.nested.nombre = "arte";
                      s.tags = {{"a"}, {"b"}};
                      s.numbers = {1, 2};
                      // The empty row in the middle keeps its place.
                      s.grid = {{"a"}, {}, {"b", "c"}};
                  })},
        FieldCase{"IntegerIntoText", R"({"text": -42})", with([](Sample& s) { s.text = "-42"; })},
        FieldCase{"LargestUnsignedIntoText", R"({"text": 18446744073709551615})",
                  with([](Sample& s) { s.text = "18446744073709551615"; })},
        FieldCase{"WholeRealIntoTextHasNoFraction", R"({"text": 40.0})",
                  with([](Sample& s) { s.text = "40"; })},
        FieldCase{"RealIntoTextIsShortest", R"({"text": 40.4168})",
                  with([](Sample& s) { s.text = "40.4168"; })},
        FieldCase{"BoolObjectArrayIntoTextStayEmpty", R"({"text": true, "nested": {"nombre": {"a": 1}}})",
                  Sample{}},
        FieldCase{"NumericTextIntoNumbers", R"({"small": "-17", "big": "9223372036854775807", "real": "40.5",
                                                "single": "-3.25"})",
                  with([](Sample& s) {
                      s.small = -17;
                      // Read from text, and exact to the last digit, which a conversion by way of
                      // a double would lose.
                      s.big = LLONG_MAX;
                      s.real = 40.5;
                      s.single = -3.25F;
                  })},
        FieldCase{"TextThatIsNotWholeNumberStaysEmpty",
                  R"({"small": " 4", "big": "4.5", "real": "40,5", "single": "abc"})", Sample{}},
        FieldCase{"SignedTextAndNonFiniteWordsStayEmpty",
                  R"({"small": "+4", "real": "inf", "single": "nan"})", Sample{}},
        FieldCase{"WholeRealIntoInteger", R"({"small": 42.0, "big": -1e15})", with([](Sample& s) {
                      // 42.0 and -1e15 are written as reals but have whole values, so they
                      // convert; 4.5 and 0.1 in the next case do not and leave zeros.
                      s.small = 42;
                      s.big = -1000000000000000LL;
                  })},
        FieldCase{"FractionIntoIntegerStaysEmpty", R"({"small": 4.5, "big": 0.1})", Sample{}},
        FieldCase{"IntegerRangeLimits", R"({"small": -2147483648, "big": -9223372036854775808})",
                  with([](Sample& s) {
                      // Both lower limits are still accepted. The case after this one goes just
                      // past the upper ones, 2147483648 and 9223372036854775808, and there the
                      // fields stay 0.
                      s.small = INT_MIN;
                      s.big = LLONG_MIN;
                  })},
        FieldCase{"OutOfRangeIntegersStayEmpty",
                  R"({"small": 2147483648, "big": 9223372036854775808, "numbers": [1e19, "99999999999"]})",
                  with([](Sample& s) {
                      // Elements that do not fit an int are not dropped: 1e19 and "99999999999"
                      // each leave a 0, so the vector keeps its length.
                      s.numbers = {0, 0};
                  })},
        FieldCase{"IntegerIntoReal", R"({"real": 3, "single": -7})", with([](Sample& s) {
                      s.real = 3;
                      s.single = -7;
                  })},
        FieldCase{"RealBeyondFloatStaysEmpty", R"({"single": 1e300, "real": 1e300})",
                  with([](Sample& s) { s.real = 1e300; })},
        FieldCase{"BoolTakesOnlyTrueAndFalse", R"({"flag": "true"})", Sample{}},
        FieldCase{"NumberIsNotBool", R"({"flag": 1})", Sample{}},
        FieldCase{"NestedOfWrongTypeStaysEmpty", R"({"nested": "arte", "tags": {"nombre": "a"}})", Sample{}},
        FieldCase{
            "VectorElementsOfWrongTypeKeepTheirPlace",
            R"({"tags": [{"nombre": "a"}, 7, null, {"nombre": "b"}], "numbers": [1, "2", "x", null, 3.5]})",
            with([](Sample& s) {
                // 7 and null each become an empty record between "a" and "b", so positions still
                // match the text.
                s.tags = {{"a"}, {}, {}, {"b"}};
                // From 1, "2", "x", null and 3.5: the first two convert, and the other three leave
                // 0 in their places.
                s.numbers = {1, 2, 0, 0, 0};
            })},
        FieldCase{"DuplicateKeyTakesTheLast", R"({"text": "first", "text": "last"})",
                  with([](Sample& s) { s.text = "last"; })}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

TEST(FieldReading, MissingNullOrMismatchKeepsTheRecordsOwnDefault) {
    // The key absent, null, and text that is no number: three ways to have no usable value, none
    // of them an error.
    for (const auto* object : {"{}", R"({"count": null})", R"({"count": "seven"})"}) {
        const auto result = json::readObject<WithDefault>(object);
        ASSERT_TRUE(result.ok()) << object;
        EXPECT_EQ(result.value().count, 7) << object;
    }
}

TEST(FieldReading, ServerRowsWithNumbersAsText) {
    // The two literals join into one array. The first row gives its id as text and the second as a
    // number; the second also lacks "optimizar" and has a null "transporte", which must read as an
    // empty string.
    const auto routes = json::readWrappedArray<Route>(
        R"([{"id":"3","nombre":"Centro","optimizar":false,"transporte":"WALKING","creador":"ana"},)"
        R"({"id":4,"nombre":"Río","transporte":null}])",
        "rutas");
    ASSERT_TRUE(routes.ok()) << routes.error();
    ASSERT_EQ(routes.value().size(), 2u);
    EXPECT_EQ(routes.value()[0].id, 3);
    EXPECT_EQ(routes.value()[0].transporte, "WALKING");
    EXPECT_EQ(routes.value()[1].id, 4);
    EXPECT_EQ(routes.value()[1].nombre, "Río");
    EXPECT_EQ(routes.value()[1].transporte, "");

    const auto points = json::readWrappedArray<RoutePoint>(
        R"([{"id":1,"ordenRuta":"2.5","latLng":"40.5,-3.25","nombrePunto":" Plaza ","incluirPuntoRuta":true}])",
        "ordenRutas");
    ASSERT_TRUE(points.ok()) << points.error();
    ASSERT_EQ(points.value().size(), 1u);
    EXPECT_EQ(points.value()[0].ordenRuta, 2.5F);
    // The pair stays text exactly as sent; the reader does not split it or look for numbers in it.
    EXPECT_EQ(points.value()[0].latLng, "40.5,-3.25");
    // The blanks around the name are kept, since reading text does not trim it.
    EXPECT_EQ(points.value()[0].nombrePunto, " Plaza ");
    EXPECT_TRUE(points.value()[0].incluirPuntoRuta);
}

struct ArrayCase {
    std::string name;
    std::string body;
    std::vector<Tag> expected;
};

class WrappedArrayReading : public testing::TestWithParam<ArrayCase> {};

// The body reads as the wrapped object {"tags": + body + } would.
TEST_P(WrappedArrayReading, ReadsTheArrayAsTheWrappedObjectWould) {
    const auto result = json::readWrappedArray<Tag>(GetParam().body, "tags");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), GetParam().expected);

    // Pasting the body between the two halves of an object is a fair comparison for these rows,
    // because each body is one complete array. The test on the injected key shows a body for which
    // the two ways differ.
    const auto wrapped = json::readObject<TagList>(R"({"tags":)" + GetParam().body + "}");
    ASSERT_TRUE(wrapped.ok()) << wrapped.error();
    EXPECT_EQ(wrapped.value().tags, result.value());
}

// Rows keep the order of the reply, and equal rows are not merged. Blanks and line breaks around
// the array are allowed. The numbers and strings among the rows become empty records instead of
// errors. In the last case the brackets and quotes belong to an escaped string, so they end up in
// the name and do not close the array.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrappedArrayReading,
    testing::Values(
        ArrayCase{"EmptyArray", "[]", {}},
        ArrayCase{
            "InReplyOrder", R"([{"nombre":"arte"},{"nombre":"historia","id":2}])", {{"arte"}, {"historia"}}},
        ArrayCase{"SameNameTwice", R"([{"nombre":"arte"},{"nombre":"arte"}])", {{"arte"}, {"arte"}}},
        ArrayCase{"WhiteSpaceAround", " \r\n [ {\"nombre\" : \"a\"} ]\n ", {{"a"}}},
        ArrayCase{"NonObjectRowsAreEmptyRecords", R"([1, "x", {"nombre":"a"}])", {{}, {}, {"a"}}},
        ArrayCase{"InjectionTextInsideAStringIsJustText",
                  R"([{"nombre":"], \"tags\": [{"}])",
                  {{R"(], "tags": [{)"}}}),
    [](const testing::TestParamInfo<ArrayCase>& info) { return info.param.name; });

struct BadBodyCase {
    std::string name;
    std::string body;
    // A part of the message, so that the parser's further wording and positions can vary without
    // breaking the test.
    std::string messagePart;
};

class BadBody : public testing::TestWithParam<BadBodyCase> {};

TEST_P(BadBody, IsAnErrorWithAMessage) {
    // Held in an optional so that the result can be created inside the no-throw check and still be
    // used after it.
    std::optional<json::Result<std::vector<Tag>>> result;
    ASSERT_NO_THROW(result.emplace(json::readWrappedArray<Tag>(GetParam().body, "tags")));
    ASSERT_FALSE(result->ok());
    // The message opens with the quoted key, which tells the reader of a log which array was
    // meant.
    EXPECT_TRUE(result->error().starts_with("\"tags\": ")) << result->error();
    EXPECT_NE(result->error().find(GetParam().messagePart), std::string::npos) << result->error();
}

// Two kinds of failure are told apart. Text that is not exactly one JSON value gives "parse
// error": cut off, empty, blank, with a byte that is not UTF-8, or with more text after the
// closing bracket. Valid JSON whose outermost value is no array gives a message naming the type it
// got, such as null, object or string.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBody,
    testing::Values(BadBodyCase{"HtmlErrorPage",
                                "<html><body><h1>500 Internal Server Error</h1></body></html>",
                                "parse error"},
                    BadBodyCase{"NullBody", "null", "expected a JSON array, got null"},
                    BadBodyCase{"ObjectBody", R"({"nombre":"arte"})", "expected a JSON array, got object"},
                    BadBodyCase{"TextBody", R"("arte")", "expected a JSON array, got string"},
                    BadBodyCase{"TruncatedBody", R"([{"nombre":"ar)", "parse error"},
                    BadBodyCase{"EmptyBody", "", "parse error"},
                    BadBodyCase{"WhiteSpaceBody", " \n", "parse error"},
                    BadBodyCase{"InjectedKeyAfterTheArray",
                                R"([{"nombre":"a"}], "tags": [{"nombre":"evil"}])", "parse error"},
                    BadBodyCase{"InjectedOtherKey", R"([1], "x": [2])", "parse error"},
                    BadBodyCase{"ClosesTheWrapperEarly", R"([{"nombre":"a"}]})", "parse error"},
                    BadBodyCase{"InvalidUtf8InAString", "[{\"nombre\":\"\xff\"}]", "parse error"}),
    [](const testing::TestParamInfo<BadBodyCase>& info) { return info.param.name; });

// Through the plain wrap, an injected key would replace the array; the reader refuses the body instead.
TEST(WrappedArrayReading, InjectedKeyCannotReplaceTheArray) {
    // Between the halves of the wrapper this becomes an object with "tags" twice, and the last one
    // counts, hence "evil". Read on its own, the body is an array followed by stray text.
    const std::string body = R"([{"nombre":"a"}], "tags": [{"nombre":"evil"}])";
    const auto wrapped = json::readObject<TagList>(R"({"tags":)" + body + "}");
    ASSERT_TRUE(wrapped.ok());
    ASSERT_EQ(wrapped.value().tags, std::vector<Tag>{{"evil"}});

    EXPECT_FALSE(json::readWrappedArray<Tag>(body, "tags").ok());
}

TEST(WrappedArrayReading, DeeplyNestedBodyDoesNotCrash) {
    // Deep enough that handling each level with a nested function call could exhaust the stack.
    constexpr int depth = 100000;
    const std::string body = std::string(depth, '[') + std::string(depth, ']');
    const auto result = json::readWrappedArray<Tag>(body, "tags");
    ASSERT_TRUE(result.ok()) << result.error();
    // The outermost array has one element, itself an array and not an object, so it reads as one
    // empty record.
    EXPECT_EQ(result.value(), std::vector<Tag>{Tag{}});
}

TEST(ObjectReading, TopLevelMustBeAnObject) {
    // The first three are valid JSON of other types, the fourth is empty and the last is cut off
    // after its key; each must come with a message.
    for (const auto* text : {"[]", "1", "null", "", "{\"nombre\":"}) {
        const auto result = json::readObject<Tag>(text);
        EXPECT_FALSE(result.ok()) << text;
        EXPECT_FALSE(result.error().empty()) << text;
    }
}

struct BoundedCase {
    const char* label;
    const char* body;
    // A default Limits sets no bound that three elements would reach and accepts elements that are
    // not objects, as the row with {} shows.
    json::Limits limits;
    std::vector<Tag> tags;
    // Counts elements dropped because of the bound; those skipped for not being objects are not
    // among them.
    std::size_t leftOut;
};

TEST(BoundedReading, KeepsElementsUpToTheBoundAndCountsTheRest) {
    // In the last row 5, the inner array and "y" are passed over without being counted, and the
    // object inside that array is not seen either. Three objects remain: "a" fills the bound of 1,
    // while "b" and the empty one make the count 2. With a bound of 0 nothing is kept and both
    // objects are counted.
    const std::vector<BoundedCase> cases = {
        {"within the bound", R"([{"nombre":"a"},{"nombre":"b"}])", {.elements = 2}, {{"a"}, {"b"}}, 0},
        {"past the bound",
         R"([{"nombre":"a"},{"nombre":"b"},{"nombre":"c"}])",
         {.elements = 2},
         {{"a"}, {"b"}},
         1},
        {"no room at all", R"([{"nombre":"a"},{}])", {.elements = 0}, {}, 2},
        {"other elements read as empty records", R"([{"nombre":"arte"}, 5, "x"])", {}, {{"arte"}, {}, {}}, 0},
        {"only objects",
         R"([{"nombre":"arte"}, 5, "x", [], null])",
         {.objectElementsOnly = true},
         {{"arte"}},
         0},
        {"only objects, counted against the bound",
         R"([5, {"nombre":"a"}, [{"nombre":"x"}], {"nombre":"b"}, "y", {}])",
         {.elements = 1, .objectElementsOnly = true},
         {{"a"}},
         2},
    };
    for (const BoundedCase& c : cases) {
        const auto result = json::readWrappedArray<Tag>(c.body, "tags", c.limits);

        ASSERT_TRUE(result.ok()) << c.label << ": " << result.error();
        // Given limits, the reader returns a pair, so the records sit one level deeper than in the
        // tests without limits.
        EXPECT_EQ(result.value().value, c.tags) << c.label;
        EXPECT_EQ(result.value().leftOut, c.leftOut) << c.label;
    }
}

// Every array counts against one bound, in the order the text gives the elements.
TEST(BoundedReading, TheBoundCoversNestedArraysInTextOrder) {
    const auto result = json::readObject<Sample>(
        R"({"tags":[{"nombre":"a"},{"nombre":"b"}],"numbers":[1,2,3],"grid":[["x"],["y"]]})",
        {.elements = 3});

    ASSERT_TRUE(result.ok()) << result.error();
    Sample expected;
    expected.tags = {{"a"}, {"b"}};
    // The two tags and the first number use up the bound of 3. The grid comes last in the text and
    // stays empty.
    expected.numbers = {1};
    EXPECT_EQ(result.value().value, expected);
    EXPECT_EQ(result.value().leftOut,
              4u);  // two numbers and the grid's two rows; their cells are not counted
}

// Elements past the bound are not kept, but the text is still read to its end: malformed is malformed.
TEST(BoundedReading, ElementsPastTheBoundAreStillChecked) {
    // The first element alone fills the bound of 1, and the mistake comes after it: a key without
    // a value in one body, text behind the array in the other.
    for (const char* body : {R"([{"nombre":"a"}, {"nombre": ])", R"([{"nombre":"a"}, {}] trailing)"}) {
        const auto result = json::readWrappedArray<Tag>(body, "tags", {.elements = 1});
        EXPECT_FALSE(result.ok()) << body;
    }
}

struct RepeatedKeyCase {
    const char* body;
    Sample expected;
};

// Of a key given more than once the last value counts, alone: an earlier value never shows through a later
// one that does not convert.
TEST(FieldReading, TheLastOfARepeatedKeyCounts) {
    const auto sample = [](auto fill) {
        Sample s;
        fill(s);
        return s;
    };
    // A later value that does not convert puts the field back to empty: "x" after 1 gives 0, an
    // object after an array gives no tags, and {} clears the nested name. Arrays are replaced and
    // not joined, so [1] followed by [2,3] gives two numbers.
    const std::vector<RepeatedKeyCase> cases = {
        {R"({"text":"a","text":5})", sample([](Sample& s) { s.text = "5"; })},
        {R"({"small":1,"small":"x"})", Sample{}},
        {R"({"tags":[{"nombre":"a"}],"tags":{}})", Sample{}},
        {R"({"nested":{"nombre":"a"},"nested":{}})", Sample{}},
        {R"({"numbers":[1],"numbers":[2,3]})", sample([](Sample& s) {
             s.numbers = {2, 3};
         })},
    };
    for (const RepeatedKeyCase& c : cases) {
        const auto result = json::readObject<Sample>(c.body);
        ASSERT_TRUE(result.ok()) << c.body;
        EXPECT_EQ(result.value(), c.expected) << c.body;
    }
}

TEST(Writing, WritesFieldsInOrderAndReadsBack) {
    // Written without blanks. The quote is escaped, while "ñ" goes out as plain UTF-8.
    EXPECT_EQ(json::toJson(std::vector<Tag>{{"arte"}, {"ñ\"x"}}), R"([{"nombre":"arte"},{"nombre":"ñ\"x"}])");

    Sample sample;
    sample.text = "a";
    sample.small = -1;
    // Reading this back equal needs integers to be written and parsed without passing through a
    // double.
    sample.big = LLONG_MAX;
    // 0.1 has no exact binary form, so it comes back equal if enough digits are written to
    // identify the same double.
    sample.real = 0.1;
    sample.single = 0.5F;
    sample.flag = true;
    sample.nested.nombre = "n";
    sample.tags = {{"t"}};
    sample.numbers = {3};
    // An empty row first, to see that it is written as [] and not left out.
    sample.grid = {{}, {"g"}};
    const auto text = json::toJson(sample);
    EXPECT_TRUE(text.starts_with(R"({"text":"a","small":-1,)")) << text;
    const auto back = json::readObject<Sample>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), sample);
}

TEST(Writing, InvalidUtf8IsReplacedNotThrown) {
    // The byte 0xFF cannot occur in UTF-8. It becomes U+FFFD, the replacement character, whose
    // encoding is EF BF BD; the "a" before it is kept.
    EXPECT_EQ(json::toJson(Tag{"a\xff"}), "{\"nombre\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
