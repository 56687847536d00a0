// The sinks the CSV rows go to. The web page's download reads like the sweep's output only
// if a string in memory holds the very bytes a file gets, past the file's buffer and
// through the string's growth.
#include <gtest/gtest.h>

#include <string>

#include "rolldamp/io/csv_rows.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/io/text_sink.h"
#include "rolldamp/damping.h"
#include "tests/support/child_process.h"

using rolldamp::io::csvHeader;
using rolldamp::io::CsvRowWriter;
using rolldamp::io::DimensionalSettings;
using rolldamp::io::OutputFile;
using rolldamp::io::StringSink;
using rolldamp::io::TextSink;

namespace {

// The header, a text longer than one append's room, then the rows of the method's
// reference ship over many periods: several times the file's buffer.
void writeRows(TextSink& sink, const DimensionalSettings& settings) {
    sink.append(csvHeader(settings));
    sink.append(std::string(3 * TextSink::kMaxAppendBytes + 1, '#') + '\n');
    CsvRowWriter writer(sink, settings);
    rolldamp::Particulars ship;
    ship.Lpp = 100.0;
    ship.LppOverB = 6.0;
    ship.BOverD = 3.0;
    ship.Cb = 0.7;
    ship.Cm = 0.95;
    ship.OGOverD = -0.3;
    ship.phiDeg = 10.0;
    ship.hasBilgeKeels = true;
    ship.lBKOverLpp = 0.25;
    ship.bBKOverB = 0.025;
    for (int i = 0; i < 20000; ++i) {
        ship.Tw = 4.0 + 0.001 * i;
        const rolldamp::Derived derived = rolldamp::deriveParticulars(ship);
        writer.writeRow(ship, derived, rolldamp::rollDamping(ship, derived));
    }
}

TEST(TextSinks, AStringHoldsTheBytesAFileGets) {
    DimensionalSettings settings;
    settings.metacentricHeight = 1.5;
    const TempDir dir;
    const std::string path = dir.file("rows.csv");
    StringSink memory;
    {
        OutputFile file(path);
        writeRows(file, settings);
        file.commit();
    }
    writeRows(memory, settings);
    const std::string written = readFileBytes(path);
    ASSERT_GT(written.size(), 3 * OutputFile::kBufferBytes);
    ASSERT_EQ(memory.text().size(), written.size());
    EXPECT_TRUE(memory.text() == written);
}

}  // namespace
