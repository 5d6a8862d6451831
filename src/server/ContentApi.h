/*
 * Describes what the server sends about dramas, episodes, manifests and downloadable files,
 * together with the five requests that ask for it. Each endpoint struct ties together a header
 * set, a command with a preset code, a Request that holds this command, and a Response. A caller
 * makes a Request, fills it through the setters and finds the answer in the Response, whose entry
 * is keyed by the same ApiCodes constant as the command's id. The macros below the types fix the
 * wire form: by key name for maps, by position for arrays.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiEnums.h"
#include "server/ApiHeaderNames.h"

namespace Quillora::Server {

// One content manifest file of a drama.
struct ManifestEntry {
    std::int32_t drama_id = 0;
    ApiText url;
    ApiText hash; // also the manifest's name in the download cache
    ApiText key;  // what the manifest's download needs, or empty
    ApiText version;
    std::int32_t serial = 0;
};
// The quoted names are the wire keys and stand apart from the member names. Renaming a member
// leaves the format alone, while changing a string makes the field miss its entry in the server's
// map.
QUILLORA_API_MAP(ManifestEntry, ApiKey("drama_id", &ManifestEntry::drama_id), ApiKey("url", &ManifestEntry::url),
                 ApiKey("hash", &ManifestEntry::hash), ApiKey("key", &ManifestEntry::key),
                 ApiKey("version", &ManifestEntry::version), ApiKey("serial", &ManifestEntry::serial))

// One episode as the server knows it.
struct EpisodeInfo {
    std::int32_t episode_id = 0;
    ApiText key;
    ApiText title;
    ApiText desc;
    std::int32_t story_id = 0; // number of the episode in the story
    std::int32_t episode_type = 0;
    std::int32_t chapter_num = 0;
    std::int32_t drama_id = 0;
};
QUILLORA_API_MAP(EpisodeInfo, ApiKey("episode_id", &EpisodeInfo::episode_id), ApiKey("key", &EpisodeInfo::key),
                 ApiKey("title", &EpisodeInfo::title), ApiKey("desc", &EpisodeInfo::desc),
                 ApiKey("story_id", &EpisodeInfo::story_id), ApiKey("episode_type", &EpisodeInfo::episode_type),
                 ApiKey("chapter_num", &EpisodeInfo::chapter_num), ApiKey("drama_id", &EpisodeInfo::drama_id))

// One drama with its episodes and content manifests (the first manifest is the one used).
struct DramaInfo {
    std::int32_t drama_id = 0;
    ApiText version;
    std::int32_t serial = 0;
    ApiText title;
    ApiText package_name;
    ApiText comment;
    ApiText desc;
    std::int32_t drama_type_id = 0;
    // The cast yields the enum's zero value without relying on an enumerator of that value being
    // declared, so a record without this field holds a defined number that may have no name.
    DramaAudience sex = static_cast<DramaAudience>(0);
    // The elements of both lists are shared pointers and can be null, so test an entry before
    // reading through it. Copying a DramaInfo copies these pointers, and the copies then share the
    // same episode and manifest records.
    ApiList<std::shared_ptr<EpisodeInfo>> episode_list;
    ApiList<std::shared_ptr<ManifestEntry>> manifest_list;
};
QUILLORA_API_MAP(DramaInfo, ApiKey("drama_id", &DramaInfo::drama_id), ApiKey("version", &DramaInfo::version),
                 ApiKey("serial", &DramaInfo::serial), ApiKey("title", &DramaInfo::title),
                 ApiKey("package_name", &DramaInfo::package_name), ApiKey("comment", &DramaInfo::comment),
                 ApiKey("desc", &DramaInfo::desc), ApiKey("drama_type_id", &DramaInfo::drama_type_id),
                 ApiKey("sex", &DramaInfo::sex), ApiKey("episode_list", &DramaInfo::episode_list),
                 ApiKey("manifest_list", &DramaInfo::manifest_list))

// One downloadable file.
struct ResourceEntry {
    ApiText url;
    // Keeps position 1 of the array filled. Without it hash, key and size would each move one
    // place forward and be read from the wrong elements.
    ApiText unused;
    ApiText hash; // matched against the asset hashes of the content manifest
    ApiText key;  // passed to the download
    // Widen this before turning it into bytes: 2097152 kilobytes times 1024 is 2147483648, one
    // more than a 32-bit signed integer can hold.
    std::int32_t size = 0; // kilobytes
};
// A file travels as a bare array without key names, so the order of this list is the format: url
// 0, unused 1, hash 2, key 3, size 4. It has to follow the server's order, whatever the order of
// the members in the struct.
QUILLORA_API_ARRAY(ResourceEntry, &ResourceEntry::url, &ResourceEntry::unused, &ResourceEntry::hash,
                   &ResourceEntry::key, &ResourceEntry::size)

struct SearchHit {
    std::int32_t drama_id = 0;
    ApiText title;
    ApiText comment;
    // Travels as an integer, not as a bool like the flags in the login answer.
    std::int32_t new_flg = 0;
    ApiText package_name;
};
QUILLORA_API_MAP(SearchHit, ApiKey("drama_id", &SearchHit::drama_id), ApiKey("title", &SearchHit::title),
                 ApiKey("comment", &SearchHit::comment), ApiKey("new_flg", &SearchHit::new_flg),
                 ApiKey("package_name", &SearchHit::package_name))

struct AppUrl {
    ApiText url;
};
QUILLORA_API_MAP(AppUrl, ApiKey("url", &AppUrl::url))

// The download list of a drama's files. The one command whose drama id is an integer on the wire.
struct ResourcesListApi {
    // Differs from the other endpoints here, which use the Standard header set.
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::IgnoreError(); }
    struct Command {
        ApiText id = ApiCodes::ResourcesList;
        // Drama 42 is sent as the number 42 here, while DramaInfoApi and ManifestListApi send the
        // text "42". The types are part of the wire format and can't be unified on this side
        // alone.
        std::int32_t drama_id = 0;
        ApiText package_name;
        ApiList<ApiText> hash_list;
    };
    struct Request {
        // Made together with the Request, so the setters can dereference it at once; they don't
        // test for null. Copying a Request copies the pointer, so both copies share one command
        // and a setter on either changes both.
        std::shared_ptr<Command> command = std::make_shared<Command>();
        void SetDramaId(std::int32_t drama) { command->drama_id = drama; }
        void SetPackageName(ApiText name) { command->package_name = std::move(name); }
        // Replaces the whole list instead of adding to it, so gather all hashes before the call.
        void SetHashList(ApiList<ApiText> hashes) { command->hash_list = std::move(hashes); }
    };
    struct Response {
        // Each element is itself a five-place array, read through the ResourceEntry registration.
        ApiList<std::shared_ptr<ResourceEntry>> resources;
    };
};
// The id goes through ApiFixedId instead of ApiKey, so unlike the other members it has no key name
// given here. Its value comes from the initializer in Command, and the Request offers no setter
// for it.
QUILLORA_API_MAP(ResourcesListApi::Command, ApiFixedId(&ResourcesListApi::Command::id),
                 ApiKey("drama_id", &ResourcesListApi::Command::drama_id),
                 ApiKey("package_name", &ResourcesListApi::Command::package_name),
                 ApiKey("hash_list", &ResourcesListApi::Command::hash_list))
QUILLORA_API_ARRAY(ResourcesListApi::Request, &ResourcesListApi::Request::command)
QUILLORA_API_MAP(ResourcesListApi::Response, ApiKey(ApiCodes::ResourcesList, &ResourcesListApi::Response::resources))

struct DramaInfoApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::DramaInfo;
        ApiText drama_id;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        // The conversion gives plain decimal digits without padding: 42 becomes "42" and -1
        // becomes "-1". Until this is called the command keeps the default text, not "0".
        void SetDramaId(std::int32_t drama) { command->drama_id = std::to_string(drama); }
    };
    struct Response {
        // One record and not a list. It starts out null, so test it before use even after a
        // request that succeeded.
        std::shared_ptr<DramaInfo> drama;
    };
};
QUILLORA_API_MAP(DramaInfoApi::Command, ApiFixedId(&DramaInfoApi::Command::id),
                 ApiKey("drama_id", &DramaInfoApi::Command::drama_id))
QUILLORA_API_ARRAY(DramaInfoApi::Request, &DramaInfoApi::Request::command)
QUILLORA_API_MAP(DramaInfoApi::Response, ApiKey(ApiCodes::DramaInfo, &DramaInfoApi::Response::drama))

struct ManifestListApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::ManifestList;
        ApiText drama_id;
        // Text in the command, although ManifestEntry and DramaInfo hold their serial as an
        // integer; SetSerial does the conversion, so 7 goes out as "7".
        ApiText serial;
    };
    struct Request {
        // Both values are set separately and neither setter checks the other, so call both before
        // sending.
        std::shared_ptr<Command> command = std::make_shared<Command>();
        void SetDramaId(std::int32_t drama) { command->drama_id = std::to_string(drama); }
        void SetSerial(std::int32_t serial) { command->serial = std::to_string(serial); }
    };
    struct Response {
        // The same record type as DramaInfo::manifest_list, so code that handles a manifest from
        // there can take these entries too.
        ApiList<std::shared_ptr<ManifestEntry>> manifests;
    };
};
QUILLORA_API_MAP(ManifestListApi::Command, ApiFixedId(&ManifestListApi::Command::id),
                 ApiKey("drama_id", &ManifestListApi::Command::drama_id),
                 ApiKey("serial", &ManifestListApi::Command::serial))
QUILLORA_API_ARRAY(ManifestListApi::Request, &ManifestListApi::Request::command)
QUILLORA_API_MAP(ManifestListApi::Response, ApiKey(ApiCodes::ManifestList, &ManifestListApi::Response::manifests))

// The answer is a map whose "020005" lists the hits (an empty array when nothing was found).
struct DramaSearchApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::DramaSearch;
        ApiText keyword;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        // The parameter hides nothing, as the member is reached through command. The text is taken
        // as given: no trimming and no test for an empty keyword happens here.
        void SetKeyword(ApiText keyword) { command->keyword = std::move(keyword); }
    };
    struct Response {
        // A hit carries fewer fields than DramaInfo and has no episodes or manifests. Its drama_id
        // is what DramaInfoApi takes to fetch the full record.
        ApiList<std::shared_ptr<SearchHit>> hits;
    };
};
QUILLORA_API_MAP(DramaSearchApi::Command, ApiFixedId(&DramaSearchApi::Command::id),
                 ApiKey("keyword", &DramaSearchApi::Command::keyword))
QUILLORA_API_ARRAY(DramaSearchApi::Request, &DramaSearchApi::Request::command)
QUILLORA_API_MAP(DramaSearchApi::Response, ApiKey(ApiCodes::DramaSearch, &DramaSearchApi::Response::hits))

struct AppUrlApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::AppUrl;
        ApiText package_name;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        void SetPackageName(ApiText name) { command->package_name = std::move(name); }
    };
    struct Response {
        // Points to a small record instead of holding the url itself, because the answer wraps the
        // address in a map with the single key "url". Null until such a map has been read.
        std::shared_ptr<AppUrl> app;
    };
};
QUILLORA_API_MAP(AppUrlApi::Command, ApiFixedId(&AppUrlApi::Command::id),
                 ApiKey("package_name", &AppUrlApi::Command::package_name))
QUILLORA_API_ARRAY(AppUrlApi::Request, &AppUrlApi::Request::command)
QUILLORA_API_MAP(AppUrlApi::Response, ApiKey(ApiCodes::AppUrl, &AppUrlApi::Response::app))

} // namespace Quillora::Server
