#pragma once

#include "Failure.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Where a recorded program sends marks: a channel the recorder opens and
// reads while it records. Each mark is one line, sent in one write, so marks
// of several senders never mix. Implemented by each platform: on Linux a
// FIFO, on Windows a named pipe.
namespace vexilo::recorder {

// The variable that tells a started command where its marks go.
constexpr const char* kMarksVariable = "VEXILO_MARKS";
// The most a sender writes at once: what a pipe takes in one piece.
constexpr std::size_t kMarkSendBytes = 4096;

// False where marks cannot be taken yet (Windows).
bool MarksAvailable();

class MarkChannel {
public:
    // Makes the channel at address, which must not exist; an empty address
    // makes one in a folder of its own among the temporary files. Fails
    // with kUsage when it is there already or cannot be made.
    static OrFailure<std::unique_ptr<MarkChannel>> Open(const std::string& address);
    virtual ~MarkChannel() = default; // removes what Open made
    const std::string& address() const { return address_; }
    // Readable while marks wait to be read: for a wait to wake on.
    virtual std::intptr_t handle() const = 0;
    // Appends what has arrived, at most maxBytes, without waiting: the
    // bytes taken.
    virtual std::size_t Read(std::string& into, std::size_t maxBytes) = 0;

protected:
    std::string address_;
};

// Sends one mark, its text one line (kMarkSendBytes at most), to the
// channel at address. Never waits: false when nobody listens there, the
// channel is full or the address is not a channel.
bool SendMark(const std::string& address, std::string_view line);

} // namespace vexilo::recorder
