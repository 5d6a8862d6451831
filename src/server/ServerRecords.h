#pragma once

namespace Quillora::Server {

// Registers every API record of this library with the formatter registry (with the lists, maps,
// enums and nested records they use). Idempotent; the facade calls it before its first encode.
void RegisterServerRecords();

// When the serializer has no default resolver yet: registers the records and installs, as the
// default, the composite of the API record resolver and then the standard resolver. Else nothing.
void InstallApiResolver();

} // namespace Quillora::Server
