#pragma once

#include <mutex>
#include <set>
#include <string>

#include "demo_api.h"
#include "demo_data.h"

namespace standin {

// The one model the stand-in's 3D-model hosting service knows.
inline constexpr const char* kDemoModelUid = "b0x5e7c0ffee42";
inline constexpr const char* kModelServiceClientId = "brivanta-demo";

// A stand-in for the public API of the 3D-model hosting service, under "/model-service": the OAuth2
// password grant for the demo account, the download description of the demo model for a bearer of a
// granted token, and the model's archive. Tokens live in memory only. Safe to call from several threads.
class ModelService {
  public:
    ModelService(ModelAccount account, std::string archive);

    // POST "/model-service/oauth2/token/".
    Reply token(const Form& form);
    // GET "/model-service/v3/models/<uid>/download"; `authorization` is the request's header as sent and
    // `base` the address the archive URL starts with ("http://127.0.0.1:8080").
    Reply download(const std::string& uid, const std::string& authorization, const std::string& base) const;
    // GET "/model-service/archives/<uid>.zip": a pre-signed address, so no token is asked for.
    Reply archive(const std::string& uid) const;

  private:
    bool granted(const std::string& authorization) const;

    ModelAccount account_;
    std::string archive_;
    mutable std::mutex mutex_;
    std::set<std::string> tokens_;
};

}  // namespace standin
