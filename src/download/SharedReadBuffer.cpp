#include "download/SharedReadBuffer.h"

#include <memory>

namespace Quillora::Player {
namespace {

struct Shared {
    std::unique_ptr<ByteArray> array;
    bool inUse = false;
    std::uint64_t claim = 0; // the current (or last) claim
    ByteArray spare;         // a large own array given back, for the next large read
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
        if (size > MaxSharedLength && shared.spare.capacity() >= static_cast<std::size_t>(size)) own.swap(shared.spare);
        own.resize(static_cast<std::size_t>(size));
        data = &own;
        return;
    }
    shared.inUse = true;
    claim = ++shared.claim;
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

SharedReadBuffer::~SharedReadBuffer() {
    Dispose();
    // The receiver may have moved the array away; one left whole becomes the spare.
    if (own.size() > static_cast<std::size_t>(MaxSharedLength) && own.capacity() <= MaxSpareLength &&
        own.capacity() > TheShared().spare.capacity())
        own.swap(TheShared().spare);
}

void SharedReadBuffer::Dispose() {
    if (!ownsShared) return;
    ownsShared = false;
    data = nullptr;
    Release(claim);
}

void SharedReadBuffer::Release(std::uint64_t id) {
    Shared& shared = TheShared();
    if (shared.claim == id) shared.inUse = false;
}

std::function<void()> SharedReadBuffer::Releaser() const {
    if (!ownsShared) return [] {};
    return [id = claim] { Release(id); };
}

const ByteArray* SharedReadBuffer::SharedArray() { return TheShared().array.get(); }
bool SharedReadBuffer::SharedInUse() { return TheShared().inUse; }

} // namespace Quillora::Player
