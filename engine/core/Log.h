#pragma once
// Information and error lines, to standard error and to the log file.
#include <string>

namespace fh {

struct Log {
  static void Info(const std::string& line);
  static void Error(const std::string& line);
};

}  // namespace fh
