#pragma once

namespace Quillora::Player {

// Registers every record the story data holds: commands of all families, chapters, the drama
// manifest and the stage's scene data. Idempotent and cheap after the first call; the story data
// loader calls it, and so does every other reader or writer of story data (tools, tests).
void RegisterStoryRecords();

} // namespace Quillora::Player
