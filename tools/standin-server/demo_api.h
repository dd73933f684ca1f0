#pragma once

#include <map>
#include <mutex>
#include <string>

#include "demo_data.h"

namespace standin {

// A decoded URL-encoded form: field name to value, in the order sent.
using Form = std::multimap<std::string, std::string>;

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
};

// The answers of the app's four server scripts over the demo data, keyed by the command field of each
// post. Accounts and POIs created through it live in memory only. Safe to call from several threads.
class DemoApi {
  public:
    explicit DemoApi(DemoData data);

    // The base that relative media URLs get in replies, e.g. "http://127.0.0.1:8080".
    void setBaseUrl(std::string baseUrl);

    Reply server(const Form& form);          // "/server.php": login, registration
    Reply forgotPassword(const Form& form);  // "/forgot-password.php": password reminder
    Reply queries(const Form& form);    // "/RidezSQL.php": tags, GPS contents, routes, descriptions, account
    Reply createPoi(const Form& form);  // "/crear-punto-interes-validacion.php"

  private:
    Reply login(const Form& form) const;
    Reply registerUser(const Form& form);
    Reply gpsContents(const Form& form) const;
    Reply routes(const Form& form) const;
    Reply routePoints(const Form& form) const;
    Reply poiTags(const Form& form) const;
    Reply contentTags(const Form& form) const;
    Reply descriptions(const Form& form) const;
    Reply modelAccount(const Form& form) const;

    const std::string& message(const Language& language, const std::string& key) const;
    const User* findUser(const std::string& email) const;
    const Poi* findPoi(const std::string& name) const;
    const Poi* findDescribedPoi(const std::string& name) const;
    std::string absolute(const Content& content) const;

    mutable std::mutex mutex_;
    DemoData data_;
    std::string baseUrl_;
};

}  // namespace standin
