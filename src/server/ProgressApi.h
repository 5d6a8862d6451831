#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/ApiCodec.h"
#include "server/ApiCodes.h"
#include "server/ApiHeaderNames.h"
#include "server/ShopApi.h"
#include "server/UserStatusApi.h"

namespace Quillora::Server {

// A volume as a decimal text with a point whatever the locale: 1 gives "1", one half "0.5".
std::string FormatVolume(float volume);

// ---- Commands ----

struct LoadProgressCommand {
    ApiText id = ApiCodes::LoadProgress;
    ApiText drama_id;
    ApiText episode_id;
    ApiText chapter_id;
    ApiText save_slot;
};
QUILLORA_API_MAP(LoadProgressCommand, ApiFixedId(&LoadProgressCommand::id),
                 ApiKey("drama_id", &LoadProgressCommand::drama_id), ApiKey("episode_id", &LoadProgressCommand::episode_id),
                 ApiKey("chapter_id", &LoadProgressCommand::chapter_id), ApiKey("save_slot", &LoadProgressCommand::save_slot))

// The saves of the whole drama.
struct SaveListCommand {
    ApiText id = ApiCodes::SaveList;
    ApiText drama_id;
};
QUILLORA_API_MAP(SaveListCommand, ApiFixedId(&SaveListCommand::id), ApiKey("drama_id", &SaveListCommand::drama_id))

// The saves of one episode (the same code as SaveListCommand).
struct EpisodeSaveListCommand {
    ApiText id = ApiCodes::SaveList;
    ApiText drama_id;
    ApiText episode_id;
};
QUILLORA_API_MAP(EpisodeSaveListCommand, ApiFixedId(&EpisodeSaveListCommand::id),
                 ApiKey("drama_id", &EpisodeSaveListCommand::drama_id),
                 ApiKey("episode_id", &EpisodeSaveListCommand::episode_id))

struct NicknameListCommand {
    ApiText id = ApiCodes::NicknameList;
    ApiText drama_id;
};
QUILLORA_API_MAP(NicknameListCommand, ApiFixedId(&NicknameListCommand::id), ApiKey("drama_id", &NicknameListCommand::drama_id))

// The three commands of a save upload read "id" back from the data like any member.
struct SaveProgressCommand {
    ApiText id = ApiCodes::SaveProgress;
    ApiText drama_id;
    ApiText episode_id;
    ApiText story_id;
    ApiText chapter_id;
    ApiText command_id; // the session's save counter
    ApiText point;      // chapter number minus 1, set with the chapter
    ApiText save_slot;
    ApiText data;
    void SetChapter(std::int32_t chapter) {
        chapter_id = std::to_string(chapter);
        point = std::to_string(static_cast<std::int64_t>(chapter) - 1);
    }
};
QUILLORA_API_MAP(SaveProgressCommand, ApiKey("id", &SaveProgressCommand::id),
                 ApiKey("drama_id", &SaveProgressCommand::drama_id), ApiKey("episode_id", &SaveProgressCommand::episode_id),
                 ApiKey("story_id", &SaveProgressCommand::story_id), ApiKey("chapter_id", &SaveProgressCommand::chapter_id),
                 ApiKey("command_id", &SaveProgressCommand::command_id), ApiKey("point", &SaveProgressCommand::point),
                 ApiKey("save_slot", &SaveProgressCommand::save_slot), ApiKey("data", &SaveProgressCommand::data))

struct SetNicknameCommand {
    ApiText id = ApiCodes::SetNickname;
    ApiText drama_id;
    ApiText nickname;
};
QUILLORA_API_MAP(SetNicknameCommand, ApiKey("id", &SetNicknameCommand::id), ApiKey("drama_id", &SetNicknameCommand::drama_id),
                 ApiKey("nickname", &SetNicknameCommand::nickname))

struct VolumeReportCommand {
    ApiText id = ApiCodes::VolumeReport;
    ApiText drama_id;
    ApiText episode_id;
    ApiText chapter_id;
    ApiText systemvol;
    ApiText appvol;
};
QUILLORA_API_MAP(VolumeReportCommand, ApiKey("id", &VolumeReportCommand::id), ApiKey("drama_id", &VolumeReportCommand::drama_id),
                 ApiKey("episode_id", &VolumeReportCommand::episode_id), ApiKey("chapter_id", &VolumeReportCommand::chapter_id),
                 ApiKey("systemvol", &VolumeReportCommand::systemvol), ApiKey("appvol", &VolumeReportCommand::appvol))

// ---- Items ----

// The save of one episode in one save slot.
struct SaveRecord {
    std::int32_t drama_id = 0;
    std::int32_t episode_id = 0;
    std::int32_t story_id = 0;
    std::int32_t language_id = 0;
    std::int32_t chapter_id = 0;
    std::int32_t command_id = 0;
    std::int32_t save_slot = 0;
    std::int32_t point = 0;
    ApiText last_played_at;
    std::int32_t serial = 0;
    ApiText version;
    ApiText data;
};
QUILLORA_API_MAP(SaveRecord, ApiKey("drama_id", &SaveRecord::drama_id), ApiKey("episode_id", &SaveRecord::episode_id),
                 ApiKey("story_id", &SaveRecord::story_id), ApiKey("language_id", &SaveRecord::language_id),
                 ApiKey("chapter_id", &SaveRecord::chapter_id), ApiKey("command_id", &SaveRecord::command_id),
                 ApiKey("save_slot", &SaveRecord::save_slot), ApiKey("point", &SaveRecord::point),
                 ApiKey("last_played_at", &SaveRecord::last_played_at), ApiKey("serial", &SaveRecord::serial),
                 ApiKey("version", &SaveRecord::version), ApiKey("data", &SaveRecord::data))

struct NicknameEntry {
    std::int32_t drama_id = 0;
    ApiText nickname;
    ApiText version;
};
QUILLORA_API_MAP(NicknameEntry, ApiKey("drama_id", &NicknameEntry::drama_id), ApiKey("nickname", &NicknameEntry::nickname),
                 ApiKey("version", &NicknameEntry::version))

struct DailyBonus {
    bool available = false;
    std::int32_t ruby = 0;
    std::int32_t day = 0;
    std::int32_t next_ts = 0;
};
QUILLORA_API_MAP(DailyBonus, ApiKey("available", &DailyBonus::available), ApiKey("ruby", &DailyBonus::ruby),
                 ApiKey("day", &DailyBonus::day), ApiKey("next_ts", &DailyBonus::next_ts))

struct ChapterBonusAmount {
    std::int32_t ticket = 0;
    std::int32_t ruby = 0;
};
QUILLORA_API_MAP(ChapterBonusAmount, ApiKey("ticket", &ChapterBonusAmount::ticket), ApiKey("ruby", &ChapterBonusAmount::ruby))

struct ChapterBonus {
    std::shared_ptr<ChapterBonusAmount> bonus;
};
QUILLORA_API_MAP(ChapterBonus, ApiKey("bonus", &ChapterBonus::bonus))

// Saves, status and the user's story purchases, as several answers carry them.
struct SavesResponse {
    std::shared_ptr<UserStatus> userStatus;
    ApiList<std::shared_ptr<SaveRecord>> saves;
};

// ---- Endpoints ----

// The save upload of SaveGameProgressApi and EndChapterApi: the values only the save command takes.
struct SaveUpload {
    std::shared_ptr<SaveProgressCommand> save = std::make_shared<SaveProgressCommand>();
    void SetStoryId(std::int32_t v) { save->story_id = std::to_string(v); }
    void SetCommandId(std::int32_t v) { save->command_id = std::to_string(v); }
    void SetSaveSlot(std::int32_t v) { save->save_slot = std::to_string(v); }
    void SetData(ApiText data) { save->data = std::move(data); }
};

struct LoadGameProgressApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::LoadGameProgress(); }
    struct Request {
        std::shared_ptr<LoadProgressCommand> load = std::make_shared<LoadProgressCommand>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        std::shared_ptr<ProductListCommand> products = std::make_shared<ProductListCommand>();
        std::shared_ptr<SaveListCommand> saves = std::make_shared<SaveListCommand>();
        std::shared_ptr<NicknameListCommand> nicknames = std::make_shared<NicknameListCommand>();
        void SetDramaId(std::int32_t v) {
            load->drama_id = products->drama_id = saves->drama_id = nicknames->drama_id = std::to_string(v);
        }
        // The product list is always asked for the whole drama: episode "0".
        void SetEpisodeId(std::int32_t v) {
            load->episode_id = std::to_string(v);
            products->episode_id = "0";
        }
        void SetChapterId(std::int32_t v) { load->chapter_id = std::to_string(v); }
        void SetSaveSlot(std::int32_t v) { load->save_slot = std::to_string(v); }
    };
    struct Response {
        std::shared_ptr<UserStatus> userStatus;
        ApiList<std::shared_ptr<SaveRecord>> saves;
        ApiList<std::shared_ptr<NicknameEntry>> nicknames;
        ApiList<std::shared_ptr<PurchasedProduct>> products;
        std::shared_ptr<DailyBonus> dailyBonus;
    };
};
QUILLORA_API_ARRAY(LoadGameProgressApi::Request, &LoadGameProgressApi::Request::load,
                   &LoadGameProgressApi::Request::userStatus, &LoadGameProgressApi::Request::products,
                   &LoadGameProgressApi::Request::saves, &LoadGameProgressApi::Request::nicknames)
QUILLORA_API_MAP(LoadGameProgressApi::Response, ApiKey(ApiCodes::UserStatus, &LoadGameProgressApi::Response::userStatus),
                 ApiKey(ApiCodes::SaveList, &LoadGameProgressApi::Response::saves),
                 ApiKey(ApiCodes::NicknameList, &LoadGameProgressApi::Response::nicknames),
                 ApiKey(ApiCodes::ProductList, &LoadGameProgressApi::Response::products),
                 ApiKey(ApiCodes::DailyBonus, &LoadGameProgressApi::Response::dailyBonus))

struct LoadSavesApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::LoadSaves(); }
    struct Request {
        std::shared_ptr<LoadProgressCommand> load = std::make_shared<LoadProgressCommand>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        std::shared_ptr<SaveListCommand> saves = std::make_shared<SaveListCommand>();
        std::shared_ptr<NicknameListCommand> nicknames = std::make_shared<NicknameListCommand>();
        void SetDramaId(std::int32_t v) { load->drama_id = saves->drama_id = nicknames->drama_id = std::to_string(v); }
        void SetEpisodeId(std::int32_t v) { load->episode_id = std::to_string(v); }
        void SetChapterId(std::int32_t v) { load->chapter_id = std::to_string(v); }
        void SetSaveSlot(std::int32_t v) { load->save_slot = std::to_string(v); }
    };
    struct Response : SavesResponse {};
};
QUILLORA_API_ARRAY(LoadSavesApi::Request, &LoadSavesApi::Request::load, &LoadSavesApi::Request::userStatus,
                   &LoadSavesApi::Request::saves, &LoadSavesApi::Request::nicknames)
QUILLORA_API_MAP(LoadSavesApi::Response, ApiKey(ApiCodes::UserStatus, &LoadSavesApi::Response::userStatus),
                 ApiKey(ApiCodes::SaveList, &LoadSavesApi::Response::saves))

struct SaveGameProgressApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::IgnoreError(); }
    struct Request : SaveUpload {
        std::shared_ptr<SetNicknameCommand> nickname = std::make_shared<SetNicknameCommand>();
        std::shared_ptr<VolumeReportCommand> volumes = std::make_shared<VolumeReportCommand>();
        void SetDramaId(std::int32_t v) { save->drama_id = nickname->drama_id = volumes->drama_id = std::to_string(v); }
        void SetEpisodeId(std::int32_t v) { save->episode_id = volumes->episode_id = std::to_string(v); }
        void SetChapterId(std::int32_t v) {
            save->SetChapter(v);
            volumes->chapter_id = save->chapter_id;
        }
        void SetNickname(ApiText name) { nickname->nickname = std::move(name); }
        void SetSystemVolume(float v) { volumes->systemvol = FormatVolume(v); }
        void SetAppVolume(float v) { volumes->appvol = FormatVolume(v); }
    };
    struct Response {};
};
QUILLORA_API_ARRAY(SaveGameProgressApi::Request, &SaveGameProgressApi::Request::save,
                   &SaveGameProgressApi::Request::nickname, &SaveGameProgressApi::Request::volumes)
QUILLORA_API_EMPTY_MAP(SaveGameProgressApi::Response)

struct EndChapterApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    static constexpr bool AppliesOnce = true; // carries a request id
    struct Command {
        ApiText id = ApiCodes::EndChapter;
        ApiText drama_id;
        ApiText episode_id;
        ApiText chapter_id;
    };
    struct Request : SaveUpload {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        void SetDramaId(std::int32_t v) { command->drama_id = save->drama_id = std::to_string(v); }
        void SetEpisodeId(std::int32_t v) { command->episode_id = save->episode_id = std::to_string(v); }
        void SetChapterId(std::int32_t v) {
            save->SetChapter(v);
            command->chapter_id = save->chapter_id;
        }
    };
    struct Response {
        std::shared_ptr<UserStatus> userStatus;
        std::shared_ptr<ChapterBonus> bonus;
    };
};
QUILLORA_API_MAP(EndChapterApi::Command, ApiFixedId(&EndChapterApi::Command::id),
                 ApiKey("drama_id", &EndChapterApi::Command::drama_id),
                 ApiKey("episode_id", &EndChapterApi::Command::episode_id),
                 ApiKey("chapter_id", &EndChapterApi::Command::chapter_id))
QUILLORA_API_ARRAY(EndChapterApi::Request, &EndChapterApi::Request::command, &EndChapterApi::Request::save,
                   &EndChapterApi::Request::userStatus)
QUILLORA_API_MAP(EndChapterApi::Response, ApiKey(ApiCodes::UserStatus, &EndChapterApi::Response::userStatus),
                 ApiKey(ApiCodes::EndChapter, &EndChapterApi::Response::bonus))

struct RestartChapterApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::RestartChapter;
        ApiText drama_id;
        ApiText episode_id;
        ApiText chapter_id;
        ApiText save_slot;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        std::shared_ptr<SaveListCommand> saves = std::make_shared<SaveListCommand>();
        std::shared_ptr<NicknameListCommand> nicknames = std::make_shared<NicknameListCommand>();
        void SetDramaId(std::int32_t v) { command->drama_id = saves->drama_id = nicknames->drama_id = std::to_string(v); }
        void SetEpisodeId(std::int32_t v) { command->episode_id = std::to_string(v); }
        void SetChapterId(std::int32_t v) { command->chapter_id = std::to_string(v); }
        void SetSaveSlot(std::int32_t v) { command->save_slot = std::to_string(v); }
    };
    // Asks for nicknames but reads no "050014".
    struct Response : SavesResponse {};
};
QUILLORA_API_MAP(RestartChapterApi::Command, ApiFixedId(&RestartChapterApi::Command::id),
                 ApiKey("drama_id", &RestartChapterApi::Command::drama_id),
                 ApiKey("episode_id", &RestartChapterApi::Command::episode_id),
                 ApiKey("chapter_id", &RestartChapterApi::Command::chapter_id),
                 ApiKey("save_slot", &RestartChapterApi::Command::save_slot))
QUILLORA_API_ARRAY(RestartChapterApi::Request, &RestartChapterApi::Request::command,
                   &RestartChapterApi::Request::userStatus, &RestartChapterApi::Request::saves,
                   &RestartChapterApi::Request::nicknames)
QUILLORA_API_MAP(RestartChapterApi::Response, ApiKey(ApiCodes::UserStatus, &RestartChapterApi::Response::userStatus),
                 ApiKey(ApiCodes::SaveList, &RestartChapterApi::Response::saves))

struct RestartEpisodeApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::Standard(); }
    struct Command {
        ApiText id = ApiCodes::RestartEpisode;
        ApiText drama_id;
        ApiText episode_id;
        ApiText save_slot;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        void SetDramaId(std::int32_t v) { command->drama_id = std::to_string(v); }
        void SetEpisodeId(std::int32_t v) { command->episode_id = std::to_string(v); }
        void SetSaveSlot(std::int32_t v) { command->save_slot = std::to_string(v); }
    };
    struct Response {};
};
QUILLORA_API_MAP(RestartEpisodeApi::Command, ApiFixedId(&RestartEpisodeApi::Command::id),
                 ApiKey("drama_id", &RestartEpisodeApi::Command::drama_id),
                 ApiKey("episode_id", &RestartEpisodeApi::Command::episode_id),
                 ApiKey("save_slot", &RestartEpisodeApi::Command::save_slot))
QUILLORA_API_ARRAY(RestartEpisodeApi::Request, &RestartEpisodeApi::Request::command)
QUILLORA_API_EMPTY_MAP(RestartEpisodeApi::Response)

struct JumpToChapterApi {
    static const ApiHeaderList& HeaderNames() { return EndpointHeaders::JumpToChapter(); }
    struct Command {
        ApiText id = ApiCodes::JumpToChapter;
        ApiText drama_id;
        ApiText episode_id;
        ApiText chapter_id;
        ApiText save_slot;
    };
    struct Request {
        std::shared_ptr<Command> command = std::make_shared<Command>();
        std::shared_ptr<UserStatusCommand> userStatus = std::make_shared<UserStatusCommand>();
        std::shared_ptr<EpisodeSaveListCommand> saves = std::make_shared<EpisodeSaveListCommand>();
        std::shared_ptr<NicknameListCommand> nicknames = std::make_shared<NicknameListCommand>();
        void SetDramaId(std::int32_t v) { command->drama_id = saves->drama_id = nicknames->drama_id = std::to_string(v); }
        void SetEpisodeId(std::int32_t v) { command->episode_id = saves->episode_id = std::to_string(v); }
        void SetChapterId(std::int32_t v) { command->chapter_id = std::to_string(v); }
        void SetSaveSlot(std::int32_t v) { command->save_slot = std::to_string(v); }
    };
    struct Response : SavesResponse {};
};
QUILLORA_API_MAP(JumpToChapterApi::Command, ApiFixedId(&JumpToChapterApi::Command::id),
                 ApiKey("drama_id", &JumpToChapterApi::Command::drama_id),
                 ApiKey("episode_id", &JumpToChapterApi::Command::episode_id),
                 ApiKey("chapter_id", &JumpToChapterApi::Command::chapter_id),
                 ApiKey("save_slot", &JumpToChapterApi::Command::save_slot))
QUILLORA_API_ARRAY(JumpToChapterApi::Request, &JumpToChapterApi::Request::command, &JumpToChapterApi::Request::userStatus,
                   &JumpToChapterApi::Request::saves, &JumpToChapterApi::Request::nicknames)
QUILLORA_API_MAP(JumpToChapterApi::Response, ApiKey(ApiCodes::UserStatus, &JumpToChapterApi::Response::userStatus),
                 ApiKey(ApiCodes::SaveList, &JumpToChapterApi::Response::saves))

} // namespace Quillora::Server
