#pragma once

namespace Quillora::Player {

// Makes the stage's node description records known to the binary object format, so that scene
// data naming them reads back as those types. Safe to call more than once.
void RegisterStageRecords();

} // namespace Quillora::Player
