/*
 * Turns a request to open a store page into an info line.
 */
#include "engine/services/store_page.h"

#include "engine/services/log.h"

namespace engine {

void LoggingStorePage::Open(std::string_view applicationId) {
    Log::Info("open store page " + std::string(applicationId));
}

}  // namespace engine
