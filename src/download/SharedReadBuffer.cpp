#include "download/SharedReadBuffer.h"

#include <memory>

namespace Quillora::Player {
namespace {

struct Shared {
    std::unique_ptr<ByteArray> array;
    bool inUse = false;
};

Shared& TheShared() {
    static Shared shared;
    return shared;
}

} // namespace

SharedReadBuffer::SharedReadBuffer(std::int64_t size) {
    if (size < 0 || size > INT32_MAX) return;
    length = static_cast<std::int32_t>(size);
    Shared& shared = TheShared();
    if (size > MaxSharedLength || shared.inUse) {
        own.resize(static_cast<std::size_t>(size));
        data = &own;
        return;
    }
    shared.inUse = true;
    ownsShared = true;
    if (!shared.array || shared.array->size() <= static_cast<std::size_t>(size)) {
        // A file exactly as long as the array does not reuse it either; the old array is dropped.
        std::size_t capacity = static_cast<std::size_t>(size) <= GrowthStep
                                   ? GrowthStep
                                   : (static_cast<std::size_t>(size) + GrowthStep - 1) / GrowthStep * GrowthStep;
        shared.array.reset();
        shared.array = std::make_unique<ByteArray>(capacity);
    }
    data = shared.array.get();
}

void SharedReadBuffer::Dispose() {
    if (!ownsShared) return;
    ownsShared = false;
    TheShared().inUse = false;
    data = nullptr;
}

const ByteArray* SharedReadBuffer::SharedArray() { return TheShared().array.get(); }
bool SharedReadBuffer::SharedInUse() { return TheShared().inUse; }

} // namespace Quillora::Player
