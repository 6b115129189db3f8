#pragma once

namespace testing_support {

// Whether this test runs as a Windows program under Wine, whose emulation
// differs from Windows in a few places a test may have to allow for.
bool UnderWine();

} // namespace testing_support
