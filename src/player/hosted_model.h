#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/modelservice/model_service_client.h"

namespace engine {
class Object;
}

namespace player {

class ContentPlayer;

// A model page of the 3D-model hosting service: the service account that the app's server hands out,
// then for each pick the chain access token, model, import, and the imported model placed and made
// adjustable. Chains run on after another item is chosen; they end with the player.
class HostedModel {
  public:
    explicit HostedModel(ContentPlayer& player) : player_(player) {}

    engine::Routine requestAccount();
    void askForToken(const std::string& urlModelo);
    void askForModel(const std::string& urlModelo);

    // Held only while the screen lives; never logged, written or shown.
    std::optional<std::string> sketchfabEmail;
    std::optional<std::string> sketchfabPassword;

  private:
    void tokenReplied(const modelservice::AccessTokenReply& reply, const std::string& urlModelo);
    void modelReplied(const modelservice::ModelReply& reply);
    void imported(engine::Object* root);
    void keep(modelservice::ServiceCall call);

    ContentPlayer& player_;
    std::vector<modelservice::ServiceCall> calls_;
};

// The account of an account reply: a user name and a password, "|"-separated, further parts ignored;
// none for "no existe", or a reply without a user name or without a "|".
struct ServiceAccount {
    std::string email;
    std::string password;
};
std::optional<ServiceAccount> readServiceAccount(const std::string& reply);

}  // namespace player
