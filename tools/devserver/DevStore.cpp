/*
 * Wraps an SQLite connection and its prepared statements, turning SQLite error codes into
 * StoreError exceptions. Opening the store creates the tables and seed rows before a caller can
 * prepare anything. A Statement is then prepared on the connection, has its values bound, and is
 * stepped; columns are read while Step has just returned true. Statements borrow the connection,
 * so they must be destroyed before the store closes it.
 */
#include "tools/devserver/DevStore.h"

#include <sqlite3.h>

namespace Quillora::DevServer {

namespace {

// Runs on each open, so it has to be repeatable: existing tables are left alone and seed rows
// whose key is present are skipped. An edited 'menu.start' text therefore survives a reopen, while
// a deleted one comes back. Changing a column here does not alter a table that a database file
// already holds.
const char* Schema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, salt BLOB NOT NULL, hash BLOB NOT NULL,
  point INTEGER NOT NULL DEFAULT 0, ticket INTEGER NOT NULL DEFAULT 0, ruby INTEGER NOT NULL DEFAULT 0,
  lang INTEGER NOT NULL DEFAULT 1, free_ticket_at INTEGER NOT NULL DEFAULT 0,
  video_bonus_at INTEGER NOT NULL DEFAULT 0, minigame_at INTEGER NOT NULL DEFAULT 0,
  daily_day INTEGER NOT NULL DEFAULT 0, daily_count INTEGER NOT NULL DEFAULT 0,
  welcomed INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS saves (
  account INTEGER NOT NULL, drama INTEGER NOT NULL, episode INTEGER NOT NULL, slot INTEGER NOT NULL,
  story INTEGER NOT NULL DEFAULT 0, chapter INTEGER NOT NULL DEFAULT 0, command INTEGER NOT NULL DEFAULT 0,
  point INTEGER NOT NULL DEFAULT 0, language INTEGER NOT NULL DEFAULT 0, data TEXT,
  played_at TEXT, counter INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (account, drama, episode, slot));
CREATE TABLE IF NOT EXISTS nicknames (
  account INTEGER NOT NULL, drama INTEGER NOT NULL, nickname TEXT, PRIMARY KEY (account, drama));
CREATE TABLE IF NOT EXISTS purchases (
  account INTEGER NOT NULL, product INTEGER NOT NULL, count INTEGER NOT NULL, PRIMARY KEY (account, product));
CREATE TABLE IF NOT EXISTS analytics (
  id INTEGER PRIMARY KEY, account INTEGER NOT NULL, json TEXT, acknowledged INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY, account INTEGER NOT NULL, code TEXT NOT NULL, body TEXT);
CREATE TABLE IF NOT EXISTS languages (id INTEGER PRIMARY KEY, title TEXT, version TEXT, iso TEXT);
CREATE TABLE IF NOT EXISTS texts (language INTEGER NOT NULL, key TEXT NOT NULL, text TEXT, PRIMARY KEY (language, key));
CREATE TABLE IF NOT EXISTS products (
  id INTEGER PRIMARY KEY, product_key TEXT NOT NULL UNIQUE, drama INTEGER NOT NULL, episode INTEGER NOT NULL,
  chapter INTEGER NOT NULL, ruby_price INTEGER NOT NULL, ticket_price INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS applied (
  account INTEGER NOT NULL, request TEXT NOT NULL, answer BLOB NOT NULL, PRIMARY KEY (account, request));
INSERT OR IGNORE INTO languages VALUES (1, 'English', '1', 'en'), (2, 'Deutsch', '1', 'de');
INSERT OR IGNORE INTO texts VALUES (1, 'menu.start', 'Start'), (1, 'menu.shop', 'Shop'),
  (2, 'menu.start', 'Los'), (2, 'menu.shop', 'Laden');
)";

// Must be called before any other SQLite call on this connection, since sqlite3_errmsg describes
// the most recent one.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db(db) {
    // The length is passed, so the view needs no terminating zero. Only the first statement in the
    // text is compiled. On failure SQLite leaves stmt null, so nothing is left to finalize when
    // the constructor throws.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) Fail(db, "prepare");
}
Statement::~Statement() { sqlite3_finalize(stmt); }

// Parameter indexes start at 1, whereas the column indexes of the readers below start at 0.
// Returning the statement lets binds be chained.
Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt, index, value) != SQLITE_OK) Fail(db, "bind");
    return *this;
}
Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
    // bound.
    if (sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db, "bind");
    return *this;
}
Statement& Statement::Bind(int index, const std::optional<std::string>& text) {
    if (!text) {
        if (sqlite3_bind_null(stmt, index) != SQLITE_OK) Fail(db, "bind");
        return *this;
    }
    return Bind(index, std::string_view(*text));
}
Statement& Statement::BindBlob(int index, const std::vector<std::uint8_t>& bytes) {
    if (sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db, "bind");
    return *this;
}
bool Statement::Step() {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db, "step");
}
// Steps to the end and discards any rows, so errors raised by a later step still surface.
void Statement::Run() {
    while (Step()) {
    }
}
// A NULL column reads as 0; use Text where the difference matters.
std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt, column); }
std::optional<std::string> Statement::Text(int column) const {
    // The type is checked before sqlite3_column_text, which may convert the value and make a later
    // type check meaningless.
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The byte count is asked for after the text, so it measures the UTF-8 form, and embedded
    // zeros are kept.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}
// NULL and a zero-length blob both give an empty vector.
std::vector<std::uint8_t> Statement::Blob(int column) const {
    auto data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
    return std::vector<std::uint8_t>(data, data + sqlite3_column_bytes(stmt, column));
}

DevStore::DevStore(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking for this connection, so callers must not use it from
    // two threads at once.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // the text is copied first because closing frees it.
        std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + error);
    }
    Exec("PRAGMA foreign_keys = ON");
    Exec(Schema);
}
DevStore::~DevStore() { sqlite3_close(db); }

void DevStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free, as SQLite allocated the message.
        std::string text = error ? error : "unknown";
        sqlite3_free(error);
        throw StoreError(text);
    }
}

// Read it right after the insert: an INSERT OR IGNORE that skips its row leaves the earlier id in
// place.
std::int64_t DevStore::LastInsertId() const { return sqlite3_last_insert_rowid(db); }

} // namespace Quillora::DevServer
