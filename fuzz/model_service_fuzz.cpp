// The model service's replies, whatever a server sends: reading never throws; a token reply succeeds
// exactly when it hands out a token, and its text form and its error never show that token; a model
// reply succeeds only with an archive address, and every failure says why.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/modelservice/model_service_client.h"
#include "platform/net/request.h"
#include "property.h"

namespace {

constexpr std::string_view kTransportError = "Failure when receiving data from the peer";

// The first byte chooses the outcome of the transfer, the second its status; the rest is the body.
net::Request replyOf(std::string_view input) {
    net::Request request("http://127.0.0.1:8080/model-service/oauth2/token/");
    const unsigned char outcome = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    const long status = input.size() < 2 ? 200 : 100 + static_cast<unsigned char>(input[1]) * 2;
    request.receive(input.size() < 2 ? std::string_view() : input.substr(2));
    switch (outcome % 3) {
        case 0:
            request.finish(net::Result::Success, status, "");
            break;
        case 1:
            request.finish(net::Result::ProtocolError, status, std::string(kTransportError));
            break;
        default:
            request.finish(net::Result::ConnectionError, 0, std::string(kTransportError));
            break;
    }
    return request;
}

// The token the body offers, when it is a JSON object with a string "access_token".
std::string offeredToken(const std::string& body) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object() || !json.contains("access_token") || !json["access_token"].is_string()) return {};
    return json["access_token"].get<std::string>();
}

bool holds(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const net::Request request = replyOf(fuzz::asText(data, size));

    const modelservice::AccessTokenReply token = modelservice::tokenReplyOf(request);
    fuzz::require(token.success == !token.accessToken.empty(), "a token reply succeeds exactly with a token");
    fuzz::require(!token.success || !request.failed(), "a failed transfer hands out no token");
    fuzz::require(token.success == token.error.empty(), "a failed token reply says why, a good one nothing");
    fuzz::require(token.textForm() == std::string("AccessTokenReply{success: ") +
                                          (token.success ? "true" : "false") +
                                          ", status: " + std::to_string(request.status()) + "}",
                  "the text form holds the outcome and the status only");
    const std::string offered = offeredToken(request.text());
    const auto json = nlohmann::json::parse(request.text(), nullptr, false);
    const auto said = [&json](const char* key) {
        return json.is_object() && json.contains(key) && json[key].is_string() ? json[key].get<std::string>()
                                                                               : std::string();
    };
    if (!holds(said("error_description"), offered) && !holds(said("error"), offered) &&
        !holds(std::string(kTransportError), offered))
        fuzz::require(!holds(token.error, offered), "the token never reaches the error text");

    const modelservice::ModelReply model = modelservice::modelReplyOf(request, "4f2a9c");
    fuzz::require(!model.success || !model.model.archiveUrl.empty(),
                  "a model reply succeeds with an archive");
    fuzz::require(!model.success || model.model.uid == "4f2a9c", "the model keeps the identifier asked for");
    fuzz::require(model.success != !model.error.empty(), "a failed model reply says why, a good one nothing");
    fuzz::require(!model.success || !request.failed(), "a failed transfer describes no model");
    return 0;
}
