/*
 * Opens addresses in a browser object and checks what it then reports. An accepted address is
 * trimmed, joins the history and becomes the current one; a refused one returns an error and
 * changes nothing.
 */
#include "platform/browser/in_app_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace browser {
namespace {

TEST(InAppBrowserTest, OpensAWebAddressWithoutTheWhiteSpaceAroundIt) {
    InAppBrowser browser;
    // The last address is wrapped in a UTF-8 no-break space and an ideographic space, so trimming
    // must go beyond ASCII.
    const std::vector<std::string> addresses = {"https://www.example.org/guia\r", " http://127.0.0.1:8080/",
                                                "\xC2\xA0https://example.org/a\xE3\x80\x80"};
    for (const auto& address : addresses) {
        EXPECT_TRUE(browser.open(address).ok()) << address;
    }

    const std::vector<std::string> opened = {"https://www.example.org/guia", "http://127.0.0.1:8080/",
                                             "https://example.org/a"};
    EXPECT_EQ(browser.history(), opened);
    EXPECT_EQ(browser.currentUrl(), "https://example.org/a");
    EXPECT_TRUE(browser.isOpen());
}

TEST(InAppBrowserTest, RefusesOtherAddressesAndKeepsWhatItShows) {
    InAppBrowser browser;
    ASSERT_TRUE(browser.open("https://example.org/").ok());
    // Closed first, so a refused address that opened the browser again would be noticed.
    browser.close();

    const auto refused = browser.open(" javascript:alert(1)");

    EXPECT_EQ(refused.error(), "Only http and https addresses can be opened: javascript:alert(1)");
    EXPECT_FALSE(browser.isOpen());
    EXPECT_EQ(browser.currentUrl(), "https://example.org/");
    EXPECT_EQ(browser.history().size(), 1u);
}

}  // namespace
}  // namespace browser
