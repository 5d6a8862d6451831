#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Quillora::DevServer {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement with bound parameters; every value from outside goes in through Bind.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const std::optional<std::string>& text);
    Statement& BindBlob(int index, const std::vector<std::uint8_t>& bytes);
    // Steps once: true while a row is there.
    bool Step();
    // Steps to the end (a write).
    void Run();
    std::int64_t Int(int column) const;
    std::optional<std::string> Text(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;

private:
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

// The devserver's SQLite database: a file, or ":memory:" for tests. One connection, used by one
// request at a time under the server's lock.
class DevStore {
public:
    explicit DevStore(const std::string& path);
    ~DevStore();
    DevStore(const DevStore&) = delete;
    DevStore& operator=(const DevStore&) = delete;

    Statement Prepare(std::string_view sql) { return Statement(db, sql); }
    void Exec(const char* sql);
    std::int64_t LastInsertId() const;

    // Runs work in one transaction: committed when it returns, rolled back when it throws.
    template <class F>
    auto InTransaction(F&& work) {
        Exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                Exec("COMMIT");
            } else {
                auto result = work();
                Exec("COMMIT");
                return result;
            }
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
    }

private:
    sqlite3* db = nullptr;
};

} // namespace Quillora::DevServer
