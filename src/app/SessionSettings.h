#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/ApiHttpClient.h"

namespace Quillora::Player::Tellcore {

// The web and app links of one of the maker's link sets.
struct LinkSet {
    std::string facebookUrl;
    std::string instagramUrl;
    std::string twitterUrl;
    std::string facebookPageId; // for "fb://page/<id>"
    std::string accountName;    // for the app links of Instagram and Twitter
};

// The values the server session takes from the player's settings rather than from its code: the
// server's addresses and the client secret (a secret is never compiled in), and the maker's links.
struct SessionSettings {
    static constexpr const char* ClientId = "2";
    // The environment variables FromEnvironment reads.
    static constexpr const char* ApiUrlVariable = "QUILLORA_API_URL";
    static constexpr const char* TokenUrlVariable = "QUILLORA_TOKEN_URL";
    static constexpr const char* ClientSecretVariable = "QUILLORA_CLIENT_SECRET";
    static constexpr const char* StorePageVariable = "QUILLORA_STORE_PAGE_URL";

    std::string apiUrl;
    std::string tokenUrl;
    std::string clientId = ClientId;
    std::string clientSecret;
    // App ids whose story data keeps no choice metrics.
    std::vector<std::string> choiceMetricsExcluded;
    LinkSet blLinks;      // app ids starting with "yaoi"
    LinkSet maleLinks;    // dramas for a male audience
    LinkSet defaultLinks;
    std::string vkGroupUrl;
    std::string storePageUrl; // the package name is appended
    Server::ApiTransportSettings transport;

    // The addresses and the secret from the environment (empty when unset); the links stay empty.
    static SessionSettings FromEnvironment();
};

} // namespace Quillora::Player::Tellcore
