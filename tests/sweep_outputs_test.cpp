// rolldamp-sweep's outputs: each resolved when the command line is read, and written where
// those checks looked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "sweep/sweep_options.h"
#include "sweep/sweep_run.h"
#include "tests/support/child_process.h"

namespace {

// The smallest cases file the sweep reads: one ship.
const std::string kHeader = "lpp,lpp-b,b-d,cb,cm,og-d,roll,period";
const std::string kFields = "100,6,3,0.7,0.95,-0.3,10,10";

// Each output is resolved once, when the command line is read. A new output file that
// becomes a hard link to the cases file after the checks is still replaced, not written
// in place over the cases being read.
TEST(SweepOutputs, WrittenWhereTheChecksLooked) {
    TempDir dir;
    const std::string ships = dir.file("ships.csv"), output = dir.file("out.csv");
    const std::string cases = kHeader + "\n" + kFields + "\n";
    writeFileBytes(ships, cases);
    const char* const argv[] = {"rolldamp-sweep", "--cases", ships.c_str(), "--output",
                                output.c_str()};
    std::optional<SweepRequest> request = readCommandLine(5, argv);
    ASSERT_TRUE(request);
    ASSERT_EQ(link(ships.c_str(), output.c_str()), 0);
    runSweep(*request);
    EXPECT_EQ(readFileBytes(ships), cases);
    const std::string written = readFileBytes(output);
    EXPECT_TRUE(written.starts_with(kHeader + ",bk-length,bk-breadth,breadth,")) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
}

}  // namespace
