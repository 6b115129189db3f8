#pragma once

#include <exception>
#include <thread>

namespace vexilo {

// Runs helper on a second thread while main runs on this one, and returns
// when both are done. What either throws (out of memory, mostly) is thrown
// here, as it would be from one thread.
template <typename Helper, typename Main>
void RunBeside(Helper&& helper, Main&& main) {
    std::exception_ptr helperFailed;
    std::thread second([&] {
        try {
            helper();
        } catch (...) {
            helperFailed = std::current_exception();
        }
    });
    try {
        main();
    } catch (...) {
        second.join();
        throw;
    }
    second.join();
    if (helperFailed)
        std::rethrow_exception(helperFailed);
}

} // namespace vexilo
