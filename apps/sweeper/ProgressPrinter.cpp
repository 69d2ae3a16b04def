// Pacing and in-place drawing of the progress reports.
#include "apps/sweeper/ProgressPrinter.h"

#include <cstdio>

#include "core/Platform.h"
#include "search/SearchTimer.h"

// Decides when a progress report is due and writes it, either as lines or as one status line
// redrawn in place. due() only keeps the clock and print() does not consult it, so the caller asks
// first. An in-place line stays open until finish() ends it, which must come before other output.
bool ProgressPrinter::due(bool last) {
    if (mode_ == ProgressMode::EveryLine) return true;
    const std::int64_t now = monotonicTicks();
    const std::int64_t gap =
        mode_ == ProgressMode::Paced ? monotonicFrequency() : monotonicFrequency() / 10;
    // The first report and the last one skip the wait; a refused call leaves lastTicks_ alone, so
    // the gap runs from the last accepted report.
    if (!last && printedAny_ && now - lastTicks_ < gap) return false;
    printedAny_ = true;
    lastTicks_ = now;
    return true;
}

void ProgressPrinter::print(const std::string& lines, const ProgressStatus& status,
                            const std::string& extra) {
    if (mode_ == ProgressMode::InPlace) {
        // Clears what an earlier, longer line left to the right.
        std::fputc('\r', stdout);
        std::fputs(progressStatusLine(status).c_str(), stdout);
        std::fputs(extra.c_str(), stdout);
        std::fputs("\033[K", stdout);
        lineOpen_ = true;
    } else {
        std::fputs(lines.c_str(), stdout);
        std::fputs(extra.c_str(), stdout);
    }
    std::fflush(stdout);
}

void ProgressPrinter::finish() {
    // Nothing is open in the line modes or after an earlier finish(), so extra calls print
    // nothing.
    if (!lineOpen_) return;
    std::fputc('\n', stdout);
    std::fflush(stdout);
    lineOpen_ = false;
}

std::string progressStatusLine(const ProgressStatus& status) {
    // Zero elapsed time gives rate 0 instead of a division by zero; adding 0.5 below rounds, so
    // 2.6 shows as 3.
    const long double rate =
        status.elapsedSeconds > 0
            ? static_cast<long double>(status.generated) / status.elapsedSeconds
            : 0;
    const std::string elapsed =
        formatDurationWithSeconds(static_cast<long long>(status.elapsedSeconds));
    const std::string toFinish = formatDurationWithSeconds(status.secondsToFinish);
    char line[256];
    std::snprintf(line, sizeof line, "%.1f%% done, elapsed %s, %lld puzzles gen'd/s, %s %s",
                  status.percentDone, elapsed.c_str(), static_cast<long long>(rate + 0.5L),
                  status.estimateLabel, toFinish.c_str());
    return line;
}

// Makes a sentence fit the status line: "  Time 3 s.\n" becomes ", time 3 s".
std::string inPlaceStatistics(const std::string& line) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    std::string text = line.substr(start);
    while (!text.empty() && (text.back() == '\n' || text.back() == '.'))
        text.pop_back();
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return ", " + text;
}
