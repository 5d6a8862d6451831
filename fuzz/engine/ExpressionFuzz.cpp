// Feeds arbitrary text to every entry point of the story expression language: conditions,
// statements, string and integer expressions and variable tags.
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/engine/ScriptVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Quillora::Player::ScriptVariables vars;
    vars.variables = {{"a", "5"}, {"b", "-3"}, {"name", "Ann"}, {"big", "2147483647"}};
    vars.constants = {{"c", "10"}};
    (void)vars.Compare(text);
    (void)vars.Eval(text);
    (void)vars.EvalInt(text);
    (void)Quillora::Player::ScriptVariables::EvalArithmetic(text);
    (void)vars.Execute(text);
    return 0;
}
