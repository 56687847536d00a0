#pragma once

#include <string_view>

#include "rolldamp/damping.h"

// Runs the console dialogue: asks every particular with its range check, the bilge
// keel data, shows the echo and asks for confirmation, starting again from the first
// question on N or n. Returns the confirmed particulars. Input failures end the run.
rolldamp::Particulars collectParticulars();

// A one-byte answer means no for N and n only; every other byte, the zero byte of an
// unanswered question included, means yes.
constexpr bool answersNo(char answer) { return answer == 'N' || answer == 'n'; }

// The ranges the dialogue checks, the model's ranges of validity; the prompts print them.
using rolldamp::RangedQuantity;
using rolldamp::ValidityRange;
inline constexpr const ValidityRange& kBOverDRange =
    rolldamp::validityRange(RangedQuantity::BOverD);
inline constexpr const ValidityRange& kCbRange = rolldamp::validityRange(RangedQuantity::Cb);
inline constexpr const ValidityRange& kCmRange = rolldamp::validityRange(RangedQuantity::Cm);
inline constexpr const ValidityRange& kOGOverDRange =
    rolldamp::validityRange(RangedQuantity::OGOverD);
inline constexpr const ValidityRange& kOmegaHatRange =
    rolldamp::validityRange(RangedQuantity::OmegaHat);
inline constexpr const ValidityRange& kLBKOverLppRange =
    rolldamp::validityRange(RangedQuantity::LBKOverLpp);
inline constexpr const ValidityRange& kBBKOverBRange =
    rolldamp::validityRange(RangedQuantity::BBKOverB);

// True when the value exceeds a bound, the lower one tested first. Not-a-number exceeds
// neither bound and is accepted: the method's checks only ever rejected a value that
// compared beyond a bound.
constexpr bool outsideRange(double value, const ValidityRange& range) {
    return range.lower > value || value > range.upper;
}

// The dialogue's texts, Shift_JIS bytes: "\x81\x85" is the less-or-equal sign,
// "\x83\xD3" phi and "\x83\xD6" omega. Each is written as one console line after a
// blank; prompts and messages carry a blank of their own at both ends.
// clang-format off
namespace dialogue_text {
inline constexpr std::string_view kParticularsHeading = "----- INPUT PRINCIPAL PARTICULARS -----";
inline constexpr std::string_view kLppPrompt = " SHIP LENGTH - Lpp [m] : ";
inline constexpr std::string_view kLppOverBPrompt = " RATIO of SHIP LENGTH to BREADTH - Lpp/B : ";
inline constexpr std::string_view kBOverDPrompt =
    " RATIO of BREADTH to DRAFT - B/d [2.5\x81\x85" "B/d\x81\x85" "4.5] : ";
inline constexpr std::string_view kBOverDMessage =
    " Please confirm the range of B/d [2.5\x81\x85" "B/d\x81\x85" "4.5]. ";
inline constexpr std::string_view kCbPrompt =
    " BLOCK COEFFICIENT - Cb [0.5\x81\x85" "Cb\x81\x85" "0.85] : ";
inline constexpr std::string_view kCbMessage =
    " Please confirm the range of Cb [0.5\x81\x85" "Cb\x81\x85" "0.85]. ";
inline constexpr std::string_view kCmPrompt =
    " MIDSHIP SECTION COEFFICIENT - Cm [0.9\x81\x85" "Cm\x81\x85" "0.99] : ";
inline constexpr std::string_view kCmMessage =
    " Please confirm the range of Cm [0.9\x81\x85" "Cm\x81\x85" "0.99]. ";
inline constexpr std::string_view kOGOverDPrompt =
    " RATIO of CENTER of GRAVITY to DRAFT - OG/d [-1.5\x81\x85" "OG/d\x81\x85" "0.2] : ";
inline constexpr std::string_view kOGOverDDirection = " Downward direction is positive. ";
// The message names the ratio "OGd", unlike its prompt; the program has always said so.
inline constexpr std::string_view kOGOverDMessage =
    " Please confirm the range of OG/d [-1.5\x81\x85" "OGd\x81\x85" "0.2]. ";
inline constexpr std::string_view kRollAnglePrompt = " ROLL ANGLE - \x83\xD3 [deg.] : ";
inline constexpr std::string_view kWavePeriodPrompt =
    " WAVE PERIOD - Tw [sec.] [\x83\xD6HAT\x81\x85" "1.0] : ";
inline constexpr std::string_view kOmegaHatMessage =
    " Please confirm the range of \x83\xD6HAT [\x83\xD6HAT\x81\x85" "1.0]. ";
inline constexpr std::string_view kBilgeKeelHeading = "----- INPUT BILGE KEEL DATA -----";
inline constexpr std::string_view kBilgeKeelQuestion =
    " Do you calculate roll damping of the Bilge Keel component?   - (Y or N) ";
inline constexpr std::string_view kLBKOverLppPrompt =
    " RATIO of BILGE KEEL LENGTH to SHIP LENGTH - lBK/Lpp [0.05\x81\x85" "lBK\x81\x85" "0.4] : ";
inline constexpr std::string_view kLBKOverLppMessage =
    " Please confirm the range of lBK/Lpp [0.05\x81\x85" "lBK/Lpp\x81\x85" "0.4]. ";
inline constexpr std::string_view kBBKOverBPrompt =
    " RATIO of BILGE KEEL BREADTH to SHIP BREADTH - bBK/B [0.01\x81\x85" "bBK\x81\x85" "0.06] : ";
inline constexpr std::string_view kBBKOverBMessage =
    " Please confirm the range of bBK/B [0.01\x81\x85" "bBK/B\x81\x85" "0.06]. ";
inline constexpr std::string_view kConfirmationQuestion = " Is it OK (Y or N) ? ";
// clang-format on
}  // namespace dialogue_text
