// SearchConsole: the clue search's reports on standard output, in the
// program's fixed wording: what the drivers tell through DriverEvents, the
// progress paced or drawn in place by a ProgressPrinter. Every message is
// flushed as it is printed, so output and prompts interleave in program
// order whatever standard output is connected to.
#pragma once

#include "apps/sweeper/ProgressPrinter.h"
#include "search/DriverEvents.h"

class SearchConsole : public DriverEvents {
  public:
    explicit SearchConsole(ProgressMode mode = ProgressMode::EveryLine) { printer_.setMode(mode); }

    void setsUnsearchable() override;
    void belowMcn(int clueTarget, int mcn) override;
    void alreadyRun() override;
    void firstClueRefused(int clueNumber, int cell) override;
    void searchStarted(const SearchStart& start) override;
    void progress(const ProgressSnapshot& snapshot) override;
    void progressEnded() override;
    void inconsistency(int completions, const std::string& puzzle) override;
    void puzzleFileProblem(const std::string& message) override;
    void summaryProblem(const std::string& error) override;
    void finished(const SearchFinish& report) override;
    void stopped(const SearchIncomplete& report) override;

  private:
    ProgressPrinter printer_; // pace and form of the progress reports
};
