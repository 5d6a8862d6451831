#pragma once

// Renderer-internal calls between the resource types and the GL device. Not for use outside
// src/host/render.

#include <cstdint>

namespace Host {
class Mesh;
}

namespace Host::Device {

// Uploads a mesh's data into its buffers (nothing without a device) and drops a non-readable
// mesh's CPU copy once it is there.
void UploadMesh(Mesh& mesh);
// Frees a mesh's buffers after the current frame's last draw.
void ReleaseMesh(Mesh& mesh);

// Frees GPU objects after the current frame's last draw (at once when there is no device).
void QueueRelease(std::uint32_t texture, std::uint32_t framebuffer);
// Destroys pooled temporary targets left unused for RenderTarget::PoolFrames frames.
void TrimTemporaryTargets();
// Drops every pooled temporary target (device shutdown).
void ClearTemporaryTargets();

} // namespace Host::Device
