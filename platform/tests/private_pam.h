// A PAM configuration of the tests' own, read through pam_start_confdir, so
// no test touches the system's services or any real password. Its services:
//   permit    everyone passes
//   deny      nobody passes
//   password  passes the test password alone (asked through the
//             conversation by pam_exec, checked by a script)
//   message   tells "Place your finger on the reader", then as password
//   expired   passes authentication, fails the account check
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace coffer::testing {

class PrivatePam {
 public:
  static constexpr const char* kPassword = "correct horse battery";
  static constexpr const char* kMessage = "Place your finger on the reader";

  PrivatePam() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallyfern-pam-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    const auto script = folder_ / "check-password";
    // pam_exec hands the password on standard input, ended by a NUL.
    write(script, std::string("#!/bin/sh\npassword=$(tr -d '\\000')\n[ \"$password\" = \"") +
                      kPassword + "\" ]\n");
    ::chmod(script.c_str(), 0700);
    const std::string check = "auth required pam_exec.so expose_authtok quiet " + script.string();
    write(folder_ / "permit", "auth required pam_permit.so\naccount required pam_permit.so\n");
    write(folder_ / "deny", "auth required pam_deny.so\naccount required pam_permit.so\n");
    write(folder_ / "password", check + "\naccount required pam_permit.so\n");
    write(folder_ / "message", std::string("auth optional pam_echo.so ") + kMessage + "\n" + check +
                                   "\naccount required pam_permit.so\n");
    write(folder_ / "expired", "auth required pam_permit.so\naccount required pam_deny.so\n");
  }
  ~PrivatePam() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PrivatePam(const PrivatePam&) = delete;
  PrivatePam& operator=(const PrivatePam&) = delete;

  const std::filesystem::path& folder() const noexcept { return folder_; }

 private:
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  std::filesystem::path folder_;
};

}  // namespace coffer::testing
