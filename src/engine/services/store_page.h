#pragma once

#include <string>
#include <string_view>

namespace engine {

class StorePageService {
  public:
    virtual ~StorePageService() = default;
    virtual void Open(std::string_view applicationId) = 0;
};

// Desktop default: there is no store to open, so the request is only logged
// ("open store page <id>"); no process is launched.
class LoggingStorePage : public StorePageService {
  public:
    void Open(std::string_view applicationId) override;
};

}  // namespace engine
