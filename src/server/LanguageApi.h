/*
 * Covers the choice of language: listing the languages, fetching the texts of one, and setting one
 * for the user. A LanguageInfo id from the list is the number that the other two requests take,
 * and their setters turn it into decimal text. The texts arrive as a TextBundle of key and text
 * pairs, while setting a language is answered with the user's status. The list command stands
 * outside its endpoint because the login batch sends it as well.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiHeaderNames.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

// Command "070001": the languages offered for an app type (a decimal text).
struct LanguageListCommand {
    ApiText id = ApiCodes::LanguageList;
    // Filled by SetAppTypeId in LanguageListApi::Request and by the setter of the same name in
    // LoginApi::Request; a change of format has to reach both.
    ApiText app_type_id;
};
QUILLORA_API_MAP(LanguageListCommand, ApiFixedId(&LanguageListCommand::id),
                 ApiKey("app_type_id", &LanguageListCommand::app_type_id))

// One language the app offers; "id" is an ordinary int here, not a command code.
struct LanguageInfo {
    std::int32_t id = 0;
    ApiText title;
    ApiText version; // version of the language's text table
    ApiText iso;
};
QUILLORA_API_MAP(LanguageInfo, ApiKey("id", &LanguageInfo::id), ApiKey("title", &LanguageInfo::title),
                 ApiKey("version", &LanguageInfo::version), ApiKey("iso", &LanguageInfo::iso))

// One text of a language: key first, then the text.
struct TextEntry {
    ApiText key;
    ApiText text;
};
// Sent as a two-place array without key names. Swapping the two members here would still compile,
// as both are ApiText, but would exchange keys and texts.
QUILLORA_API_ARRAY(TextEntry, &TextEntry::key, &TextEntry::text)

struct TextBundle {
    // An integer in the answer, though I18nApi::Command asks with text: a request for "3" is
    // matched by the number 3.
    std::int32_t language_id = 0;
    ApiText version;
    // A list and not a map, so the order is kept and a repeated key isn't merged here; code that
    // builds a lookup table decides which entry wins.
    ApiList<std::shared_ptr<TextEntry>> i18n;
};
QUILLORA_API_MAP(TextBundle, ApiKey("language_id", &TextBundle::language_id), ApiKey("version", &TextBundle::version),
                 ApiKey("i18n", &TextBundle::i18n))

struct LanguageListApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::LanguageList(); }
    struct Request {
        std::shared_ptr<LanguageListCommand> languages = std::make_shared<LanguageListCommand>();
        void SetAppTypeId(std::int32_t appType) { languages->app_type_id = std::to_string(appType); }
    };
    struct Response {
        ApiList<std::shared_ptr<LanguageInfo>> languages;
    };
};
QUILLORA_API_ARRAY(LanguageListApi::Request, &LanguageListApi::Request::languages)
QUILLORA_API_MAP(LanguageListApi::Response, ApiKey(ApiCodes::LanguageList, &LanguageListApi::Response::languages))

struct I18nApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::I18n;
        ApiText language_id;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        void SetLanguageId(std::int32_t language) { command->language_id = std::to_string(language); }
    };
    struct Response {
        // Null until a bundle has been read, so test it before going on to i18n.
        std::shared_ptr<TextBundle> texts;
    };
};
QUILLORA_API_MAP(I18nApi::Command, ApiFixedId(&I18nApi::Command::id), ApiKey("language_id", &I18nApi::Command::language_id))
QUILLORA_API_ARRAY(I18nApi::Request, &I18nApi::Request::command)
QUILLORA_API_MAP(I18nApi::Response, ApiKey(ApiCodes::I18n, &I18nApi::Response::texts))

struct SetLanguageApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::SetLanguage(); }
    struct Command {
        ApiText id = ApiCodes::SetLanguage;
        ApiText language_id;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        // Goes out as the second element of the batch. The Response has an entry for this
        // command's code and none for the SetLanguage code, so without it the answer would bring
        // nothing that the Response can hold.
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        void SetLanguageId(std::int32_t language) { command->language_id = std::to_string(language); }
    };
    struct Response {
        // Tells the outcome through the user's status; there is no separate field for the language
        // change itself.
        std::shared_ptr<UserStatus> userStatus;
    };
};
QUILLORA_API_MAP(SetLanguageApi::Command, ApiFixedId(&SetLanguageApi::Command::id),
                 ApiKey("language_id", &SetLanguageApi::Command::language_id))
QUILLORA_API_ARRAY(SetLanguageApi::Request, &SetLanguageApi::Request::command, &SetLanguageApi::Request::userStatus)
QUILLORA_API_MAP(SetLanguageApi::Response, ApiKey(ApiCodes::UserStatus, &SetLanguageApi::Response::userStatus))

} // namespace Quillora::Server
