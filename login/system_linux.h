#pragma once

#include "login/Session.h"

namespace login {

class LinuxSystem : public System {
 public:
  std::optional<Process> Read(pid_t pid) const override;
  std::string LogindSession() const override;
  std::string Variable(const char* name) const override;
  std::string SessionField(const std::string& session, const std::string& key) const override;
  bool Claim(const std::string& session) override;
};

}  // namespace login
