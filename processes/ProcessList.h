#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexilo::processes {

struct ProcessInfo {
    std::uint32_t pid = 0;
    std::string name; // executable file name, as the system reports it
};

// Every running process, in the order the system lists them. Implemented by
// each platform; an unreadable source gives an empty list, never an error.
std::vector<ProcessInfo> ListProcesses();

// The process and its descendants that live now, the process first, each
// once; empty when the process is not there. Implemented by each platform.
std::vector<std::uint32_t> ProcessTree(std::uint32_t pid);

// "PID | name": the text of one entry of the process box.
std::string FormatProcessEntry(const ProcessInfo& process);

} // namespace vexilo::processes
