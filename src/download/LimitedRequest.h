#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Routine.h"
#include "host/net/WebRequest.h"

namespace Quillora::Player {

// The count of running requests of one download component, and the limit it hands its requests.
struct RequestSlots {
    int activeRequests = 0;
    int maxParallelRequests = 0;
};

// Builds a GET for a download: the headers in the order given, the connect and stall timeouts of
// DownloadSettings, http and https only (https only for headers sent over https).
std::shared_ptr<Host::WebRequest> MakeDownloadRequest(const std::string& url,
                                                      const std::vector<std::pair<std::string, std::string>>& headers);

// The step-wise body of a limited request: with a limit of 1 or more it waits, testing the limit
// once per frame, while more than the limit are running (so limit + 1 run at once); then it sends
// the request, waits for it and hands it to onDone. The slot is given back after onDone has
// returned (or thrown), and also when the routine is stopped.
Host::Routine RunLimitedRequest(std::shared_ptr<RequestSlots> slots, std::function<int()> limit,
                                std::shared_ptr<Host::WebRequest> request,
                                std::function<void(Host::WebRequest&)> onDone);

} // namespace Quillora::Player
