#pragma once

namespace Quillora::Player {

// Registers the stage's node description records (and the story records they build on), so
// that scene data naming them reads back as those types. Idempotent; every reader and writer of
// scene data calls it.
void RegisterStageRecords();

} // namespace Quillora::Player
