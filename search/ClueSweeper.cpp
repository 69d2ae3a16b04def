// The clue search: set-up, enumeration, leaf test and drivers, compiled once
// for each mask width.
//
// Why the enumeration generates each hitting cell set X exactly once: a branch
// that chooses the j-th cell of a set excludes that set's earlier cells for the
// rest of the branch. The only path to X therefore chooses, in each disjoint
// set and in each additional set found unhit, the first cell of X in that
// set's order, and completes with X's remaining cells in row-major order.
#include "search/ClueSweeper.h"

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "search/HittingBridge.h"
#include "search/SearchWorkers.h"
#include "search/VisitedTuples.h"
#include "unavoidables/UnavoidableSet.h"

namespace {

// Every message ends its line with a flush, so output and prompts interleave
// in program order whatever standard output is connected to.
void say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void sayf(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

void sayf(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::vprintf(pattern, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

enum class AnswerKind { Number, EndOfInput, NotANumber };

struct Answer {
    AnswerKind kind = AnswerKind::EndOfInput;
    long long value = 0; // the number, when kind is Number
    bool inRange = true; // false when the digits exceed what value can hold
    std::string text;    // the word as typed, shortened to 64 characters
};

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One white-space separated word of the input, read as a decimal integer with
// an optional sign. A word with anything else in it is not a number.
Answer readAnswer(std::FILE* input) {
    Answer answer;
    int c = std::fgetc(input);
    while (c != EOF && isBlank(c))
        c = std::fgetc(input);
    if (c == EOF) return answer;
    bool negative = false, digitsOnly = true;
    int digits = 0, length = 0;
    for (; c != EOF && !isBlank(c); c = std::fgetc(input), ++length) {
        // The word is echoed in messages: control and non-ASCII bytes show as '?'.
        if (answer.text.size() < 64)
            answer.text.push_back(c > 32 && c < 127 ? static_cast<char>(c) : '?');
        if (length == 0 && (c == '+' || c == '-')) {
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (answer.value > 99999999999999999LL)
                answer.inRange = false;
            else
                answer.value = 10 * answer.value + (c - '0');
        } else {
            digitsOnly = false;
        }
    }
    if (negative) answer.value = -answer.value;
    answer.kind = digitsOnly && digits > 0 ? AnswerKind::Number : AnswerKind::NotANumber;
    return answer;
}

std::string setText(const SearchSet& set) {
    std::string text = "   {";
    for (int i = 0; i < set.size; ++i) {
        if (i > 0) text += ",";
        text += std::to_string(set.cells[i]);
    }
    return text + "}\n";
}

void printAlreadyRun() {
    say("Error: must re-initalise certain member variables (requires \n");
    say("modifications to ClueSweeper).");
}

void addPosition(CellWords& cells, int position) {
    cells.words[position >> 5] |= 1u << (position & 31);
}

} // namespace

template <int W>
bool ClueSweeper<W>::prepare(const GridUnavoidables& unavoidables, const std::string& baseName,
                             int clueTarget, int solvePercent, const RunConfig& config) {
    unavoidables_ = &unavoidables;
    config_ = config;
    counter_ = FastCounter(config.rules);
    sets_ = unavoidables.sets.data();
    mcn_ = unavoidables.mcn;
    // The mask carries at most 64 * W additional sets and the search reads no
    // record beyond the vector, whatever the counts claim.
    const int recordCount = static_cast<int>(unavoidables.sets.size());
    setCount_ = unavoidables.setCount < recordCount ? unavoidables.setCount : recordCount;
    if (setCount_ > mcn_ + Mask::kBits) setCount_ = mcn_ + Mask::kBits;
    baseName_ = baseName;
    clueTarget_ = clueTarget;
    solvePercent_ = solvePercent < 0 ? 0 : solvePercent > 100 ? 100 : solvePercent;
    std::memset(puzzleText_, '0', 81);
    puzzleText_[81] = '\0';
    solverTimer_.reset();
    searchTimer_.reset();
    // A fresh sink, so that a copy taken earlier keeps writing to its own.
    sink_ = std::make_shared<PuzzleSink>();
    workerSolverSeconds_ = 0;
    learned_.clear();

    ready_ = false;
    prepareFailureStatus_ = 1;
    if (mcn_ < 0 || mcn_ > setCount_ || clueTarget < 0 || clueTarget > 81 || !searchable()) {
        say("\nThere's something wrong ... \n");
        return false;
    }
    prepareFailureStatus_ = 0;
    if (clueTarget < mcn_) {
        sayf("\nThere does not exist a %d as we have found %d disjoint unavoidable sets.\n",
             clueTarget, mcn_);
        return false;
    }
    progressDepth_ = mcn_ - 1 < 6 ? mcn_ - 1 : 6;
    random_.seed(static_cast<unsigned>(std::time(nullptr)));
    buildCellMasks();
    resetBranch();
    counts_ = SearchCounts{};
    puzzlesSolved_ = 0;
    progressDone_ = 0;
    progressTotal_ = 1;
    alreadyRun_ = false;
    lowestZeroBit_ = lowestZeroBitTable();
    ready_ = true;
    return true;
}

template <int W> bool ClueSweeper<W>::searchable() const {
    // Cell codes index the cell masks; sizes bound the cell lists and divide
    // the random draws, so no set may be empty; the disjoint-set step chooses
    // without exclusions because no cell is in two of the first mcn sets.
    bool inDisjointSet[100] = {};
    for (int i = 0; i < setCount_; ++i) {
        const SearchSet& set = sets_[i];
        if (set.size < 1 || set.size > SearchSet::kMaxCells) return false;
        for (int k = 0; k < set.size; ++k) {
            const int code = set.cells[k];
            if (!isCellCode(code)) return false;
            if (i < mcn_) {
                if (inDisjointSet[code]) return false;
                inDisjointSet[code] = true;
            }
        }
    }
    return true;
}

template <int W> void ClueSweeper<W>::buildCellMasks() {
    for (Mask& mask : cellMasks_)
        mask.clear();
    for (int row = 1; row <= 9; ++row)
        for (int column = 1; column <= 9; ++column) {
            const int code = 10 * row + column;
            for (int k = 0; mcn_ + k < setCount_; ++k) {
                const SearchSet& set = sets_[mcn_ + k];
                for (int i = 0; i < set.size; ++i)
                    if (set.cells[i] == code) cellMasks_[code].setBit(k);
            }
        }
    usedBits_.clear();
    for (int k = 0; mcn_ + k < setCount_; ++k)
        usedBits_.setBit(k);
    // reachableFrom_[d]: the additional sets that some cell of the disjoint
    // sets d..mcn-1 hits.
    reachableFrom_.assign(static_cast<std::size_t>(mcn_) + 1, Mask{});
    for (int d = mcn_ - 1; d >= 0; --d) {
        reachableFrom_[d] = reachableFrom_[d + 1];
        for (int i = 0; i < sets_[d].size; ++i)
            reachableFrom_[d] |= cellMasks_[sets_[d].cells[i]];
    }
}

template <int W> bool ClueSweeper<W>::allHitFrom(int setIndex) const {
    const Mask& reachable = reachableFrom_[setIndex];
    for (int w = 0; w < W; ++w)
        if ((hitMask_.words[w] | reachable.words[w] | ~usedBits_.words[w]) != ~std::uint64_t{0})
            return false;
    return true;
}

template <int W> void ClueSweeper<W>::resetBranch() {
    chosenCount_ = 0;
    hitMask_.clear();
    excludedCells_.clear();
}

template <int W> void ClueSweeper<W>::pushClue(int setIndex, int position) {
    const SearchSet& set = sets_[setIndex];
    ChosenClue& entry = chosen_[chosenCount_];
    entry.setIndex = setIndex;
    entry.position = position;
    entry.cell = set.cells[position];
    hitMask_ |= cellMasks_[entry.cell];
    excludedCells_.add(set.prefixMasks[position]);
    ++chosenCount_;
}

template <int W> UnhitSet ClueSweeper<W>::firstUnhitSet() const {
    const int setIndex = mcn_ + hitMask_.lowestZeroBit(lowestZeroBit_.data());
    return {setIndex >= setCount_, setIndex};
}

template <int W> void ClueSweeper<W>::searchDisjoint() {
    stopIfAsked();
    if (chosenCount_ == progressDepth_) reportProgress();
    const int setIndex = chosenCount_;
    // With no clue to spare beyond one per disjoint set, an additional set
    // that is unhit and meets none of the disjoint sets still to come cannot
    // be hit any more: no candidate below this point hits every set. Cutting
    // only from the progress depth on lets progress count every branch.
    if (clueTarget_ == mcn_ && setIndex >= progressDepth_ && !allHitFrom(setIndex)) return;
    const SearchSet& set = sets_[setIndex];
    // The disjoint sets share no cells, so no cell of this set is excluded.
    for (int position = 0; position < set.size; ++position) {
        const Mask savedHit = hitMask_;
        const CellWords savedExcluded = excludedCells_;
        pushClue(setIndex, position);
        if (chosenCount_ < mcn_)
            searchDisjoint();
        else
            searchUnhit();
        --chosenCount_;
        hitMask_ = savedHit;
        excludedCells_ = savedExcluded;
    }
}

template <int W> void ClueSweeper<W>::searchUnhit() {
    // Learned sets are not tested here: nearly every cell outside
    // excludedCells can still become a clue, so hardly any learned set lies
    // within the excluded cells, and scanning the store at every node costs
    // more than the cuts save. They cut in the free completion, where the
    // choosable cells shrink with every clue, and at the leaves.
    pollStop();
    const UnhitSet unhit = firstUnhitSet();
    if (unhit.allHit) {
        if (chosenCount_ == clueTarget_) {
            testCandidate();
            return;
        }
        freeCount_ = 0;
        for (int position = 0; position < 81; ++position)
            if (!excludedCells_.contains(position))
                freeCells_[freeCount_++] = positionToCode(position);
        if (learnPrunes()) {
            freeSuffix_[freeCount_].clear();
            for (int i = freeCount_ - 1; i >= 0; --i) {
                freeSuffix_[i] = freeSuffix_[i + 1];
                addPosition(freeSuffix_[i], codeToPosition(freeCells_[i]));
            }
        }
        completeFree(0);
        return;
    }
    // A full stack that misses a set cannot be a puzzle.
    if (chosenCount_ == clueTarget_) return;
    const SearchSet& set = sets_[unhit.setIndex];
    for (int position = 0; position < set.size; ++position) {
        if (excludedCells_.contains(codeToPosition(set.cells[position]))) continue;
        const Mask savedHit = hitMask_;
        const CellWords savedExcluded = excludedCells_;
        pushClue(unhit.setIndex, position);
        searchUnhit();
        --chosenCount_;
        hitMask_ = savedHit;
        excludedCells_ = savedExcluded;
    }
}

template <int W> void ClueSweeper<W>::completeFree(int start) {
    // A free completion can hold millions of candidates: a stop is looked
    // for in it too, not only at the nodes above.
    pollStop();
    // The free completion chooses only from freeCells[start..].
    if (learnPrunes() && learned_.size() > 0 && learnedSetCuts(freeSuffix_[start])) return;
    if (chosenCount_ == clueTarget_ - 1 && learnPrunes()) {
        // The last clue must lie in every learned set the others miss; that
        // cell set is derived again only when the store changes.
        std::uint64_t derivedAt = learned_.changes() - 1;
        const CellWords others = stackCells();
        CellWords allowed;
        for (int i = start; i < freeCount_; ++i) {
            if (derivedAt != learned_.changes()) {
                derivedAt = learned_.changes();
                allowed = learned_.cellsInEveryMissedSet(others);
            }
            if (!allowed.contains(codeToPosition(freeCells_[i]))) continue;
            chosen_[chosenCount_].cell = freeCells_[i];
            testCandidate();
        }
        return;
    }
    if (chosenCount_ == clueTarget_ - 1) {
        // The last clue is written in place; the leaf reads clueTarget entries.
        for (int i = start; i < freeCount_; ++i) {
            chosen_[chosenCount_].cell = freeCells_[i];
            testCandidate();
        }
        return;
    }
    // Leave enough free cells after i for the clues still to come.
    const int lastStart = freeCount_ - (clueTarget_ - chosenCount_);
    for (int i = start; i <= lastStart; ++i) {
        chosen_[chosenCount_].cell = freeCells_[i];
        ++chosenCount_;
        completeFree(i + 1);
        --chosenCount_;
    }
}

template <int W>
int ClueSweeper<W>::countCompletions(const char* puzzle, int limit, std::uint32_t* difference) {
    // Every clue comes from the grid, so the grid is one completion; the
    // counter only has to look for another.
    return counter_.countWithKnownSolution(puzzle, unavoidables_->gridText, limit, difference);
}

template <int W> CellWords ClueSweeper<W>::stackCells() const {
    CellWords cells;
    for (int i = 0; i < chosenCount_; ++i)
        addPosition(cells, codeToPosition(chosen_[i].cell));
    return cells;
}

template <int W> bool ClueSweeper<W>::learnedSetCuts(const CellWords& choosable) {
    return learned_.missedBy(choosable, [this] { return stackCells(); });
}

template <int W> void ClueSweeper<W>::testCandidate() {
    // A candidate that misses a learned set has a second completion. Under
    // -learn it is cut like a branch and never counted; otherwise it is a
    // generated candidate like any other (the -solve draw included) that
    // only skips the counter, as if the count had been 2.
    const bool learning = leafFilter_ || learnPrunes();
    CellWords clues;
    if (learning && learned_.size() > 0) {
        for (int i = 0; i < clueTarget_; ++i)
            addPosition(clues, codeToPosition(chosen_[i].cell));
        if (learnPrunes() && learned_.missedBy(clues)) return;
    }
    ++counts_.generated;
    if (observer_) observer_(chosen_, clueTarget_);
    if (solvePercent_ < 100) {
        if (solvePercent_ == 0) return;
        if (static_cast<int>(random_() % 100) >= solvePercent_) return;
    }
    if (leafFilter_ && !learnPrunes() && learned_.size() > 0 && learned_.missedBy(clues)) return;

    const char* grid = unavoidables_->gridText;
    std::memset(puzzleText_, '0', 81);
    for (int i = 0; i < clueTarget_; ++i) {
        const int position = codeToPosition(chosen_[i].cell);
        puzzleText_[position] = grid[position];
    }

    std::uint32_t difference[3] = {};
    solverTimer_.start();
    const int completions = countCompletions(puzzleText_, 2, learning ? difference : nullptr);
    ++puzzlesSolved_;
    solverTimer_.stop();

    if (completions >= 2) {
        if (learning) {
            if (learned_.add(difference) && learnedObserver_)
                learnedObserver_(learned_.set(0), chosen_, clueTarget_);
        }
        return;
    }
    if (completions != 1) {
        sayf("cCompletions = %d\n", completions);
        sayf("\nSomething's wrong -- found a puzzle with no solutions or an inavlid puzzle (this\n"
             "means there is a mistake in this program -- please let us know):\n%s\n",
             puzzleText_);
        throw SearchInconsistency();
    }

    // The enumeration reaches every cell set once, so a unique puzzle is new.
    // A line that cannot be written ends the search at once: going on would
    // lose puzzles without a word.
    const FoundPuzzle unique = FoundPuzzle::fromClues(chosen_, clueTarget_, 1);
    if (!sink_->writeUnique(unique, grid)) throw SearchStopped();
    ++counts_.uniques;
    if (config_.pseudos) testPseudoPuzzles(unique);
}

template <int W> void ClueSweeper<W>::testPseudoPuzzles(const FoundPuzzle& unique) {
    // Removing one clue at a time, in ascending cell order. Different unique
    // puzzles can lose a clue to the same pseudo-puzzle, hence the set.
    char work[82];
    std::memcpy(work, puzzleText_, sizeof work);
    for (int i = 0; i < unique.clueCount; ++i) {
        const int position = codeToPosition(unique.cells[i]);
        const char digit = work[position];
        work[position] = '0';
        if (countCompletions(work, 3) == 2) {
            FoundPuzzle pseudo;
            pseudo.completions = 2;
            for (int j = 0; j < unique.clueCount; ++j)
                if (j != i) pseudo.cells[pseudo.clueCount++] = unique.cells[j];
            const PuzzleSink::Written written = sink_->writePseudo(pseudo, unavoidables_->gridText);
            if (written == PuzzleSink::Written::Failed) throw SearchStopped();
            if (written == PuzzleSink::Written::New) ++counts_.pseudos;
        }
        work[position] = digit;
    }
}

template <int W> void ClueSweeper<W>::reportProgress() {
    if (!printsProgress_) return;
    if (progressDone_ > 0 && progress_.due(progressDone_ == progressTotal_ - 1)) {
        const long double elapsed = searchTimer_.seconds();
        const float toFinish =
            static_cast<float>(elapsed * static_cast<long double>(progressTotal_ - progressDone_) /
                               static_cast<long double>(progressDone_));
        ProgressStatus status;
        status.percentDone =
            100.0 * static_cast<double>(progressDone_) / static_cast<double>(progressTotal_);
        status.elapsedSeconds = elapsed;
        status.generated = counts_.generated;
        status.secondsToFinish = static_cast<long long>(toFinish);
        progress_.print(progressLine(progressDone_, progressTotal_, counts_, config_.pseudos,
                                     status.secondsToFinish),
                        status, statisticsText());
    }
    ++progressDone_;
}

template <int W> std::string ClueSweeper<W>::statisticsText() const {
    if (!config_.stats) return "";
    const std::string line =
        solverStatisticsLine(puzzlesSolved_, solverSeconds(), searchTimer_.seconds());
    return progress_.mode() == ProgressMode::InPlace ? inPlaceStatistics(line) : line;
}

template <int W> void ClueSweeper<W>::runUnderFixedClues() {
    if (chosenCount_ < mcn_)
        searchDisjoint();
    else
        searchUnhit();
}

template <int W>
typename ClueSweeper<W>::OutputNames ClueSweeper<W>::outputNames(const std::vector<int>& fixedCells,
                                                                 bool random) const {
    const RuleSet rules = config_.rules;
    const bool sample = random || solvePercent_ < 100;
    OutputNames names;
    names.unique = puzzleFileName(baseName_, clueTarget_, false, fixedCells, rules, sample);
    names.pseudo = puzzleFileName(baseName_, clueTarget_, true, fixedCells, rules, sample);
    names.withPseudos = config_.pseudos;
    names.summary = summaryFileName(baseName_, clueTarget_, fixedCells, rules, sample);
    return names;
}

template <int W> bool ClueSweeper<W>::openPuzzleFiles(const OutputNames& names) {
    uniqueFileName_ = names.unique;
    pseudoFileName_ = names.withPseudos ? names.pseudo : "";
    if (sink_->open(names.unique, names.withPseudos ? names.pseudo : "")) return true;
    say(sink_->openFailure());
    return false;
}

template <int W> void ClueSweeper<W>::closePuzzleFiles() {
    sink_->close();
}

namespace {

// The last component of a path: summaries name the files beside them.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string signalName(int signalNumber) {
    if (signalNumber == SIGINT) return "SIGINT";
    if (signalNumber == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(signalNumber);
}

} // namespace

template <int W>
SearchSummary ClueSweeper<W>::summaryOf(const OutputNames& names,
                                        const std::vector<int>& fixedCells, bool random,
                                        bool complete, const std::string& stopReason) const {
    SearchSummary summary;
    summary.gridText.assign(unavoidables_->gridText, 81);
    summary.rules = config_.rules;
    summary.clueTarget = clueTarget_;
    summary.solvePercent = solvePercent_;
    summary.pseudos = config_.pseudos;
    summary.random = random;
    summary.quickSets = !config_.fullUnavoidables;
    summary.externalSets = externalSetFileName_;
    summary.learn = learn_;
    summary.threads = workersRan_;
    summary.branch = fixedCells;
    for (std::size_t i = 0; i < fixedCells.size(); ++i) {
        const SearchSet& set = sets_[i];
        summary.branchSets.emplace_back(set.cells, set.cells + set.size);
    }
    summary.counts.generated = counts_.generated;
    summary.counts.uniques = sink_->uniqueFile().lineCount();
    summary.counts.pseudos = names.withPseudos ? sink_->pseudoFile().lineCount() : 0;
    summary.seconds = static_cast<double>(searchTimer_.seconds());
    summary.uniqueFile = fileNameOf(complete ? names.unique : names.unique + ".partial");
    if (names.withPseudos)
        summary.pseudoFile = fileNameOf(complete ? names.pseudo : names.pseudo + ".partial");
    summary.complete = complete;
    summary.stopReason = stopReason;
    return summary;
}

template <int W>
bool ClueSweeper<W>::commitOutput(const OutputNames& names, const std::vector<int>& fixedCells,
                                  bool random) {
    std::string error;
    const std::string text = summaryJson(summaryOf(names, fixedCells, random, true, ""));
    if (sink_->commit(names.summary, text, error)) {
        closePuzzleFiles();
        return true;
    }
    say("Error: " + error + ".\n");
    return false;
}

template <int W>
int ClueSweeper<W>::endIncomplete(SearchEnd end, const OutputNames& names,
                                  const std::vector<int>& fixedCells, bool random) {
    const std::string writeFailure = sink_->writeFailure();
    std::string reason;
    if (!writeFailure.empty()) {
        say(writeFailure);
        reason = "a puzzle file could not be written";
    } else if (end == SearchEnd::Inconsistent) {
        reason = "the search found an inconsistency";
    } else if (StopRequest::requested()) {
        reason = "stopped by " + signalName(StopRequest::signalNumber());
    } else {
        reason = "its files could not be put in place";
    }
    // Nothing of an incomplete search is drawn (-svg): its lines are partial.
    uniqueFileName_.clear();
    pseudoFileName_.clear();
    std::string error;
    const bool recorded = sink_->recordIncomplete(
        names.summary, summaryJson(summaryOf(names, fixedCells, random, false, reason)), error);
    closePuzzleFiles();
    if (!recorded) say("Error: " + error + ".\n");
    const SearchCounts found{counts_.generated, sink_->uniqueFile().lineCount(),
                             sink_->pseudoFile().lineCount()};
    say(incompleteReport(static_cast<long long>(searchTimer_.seconds()), reason,
                         names.unique + ".partial", names.pseudo + ".partial", found,
                         config_.pseudos, recorded ? names.summary : ""));
    return 1;
}

template <int W> int ClueSweeper<W>::runSearch(int firstClues, std::FILE* input) {
    if (alreadyRun_ || !ready_) {
        printAlreadyRun();
        return 1;
    }
    alreadyRun_ = true;

    int fixedCount = firstClues < 1 ? 0 : firstClues;
    std::vector<int> fixedCells;
    if (fixedCount > 0) {
        sayf("\nYou have indicated that you wish to specify the first %d clues by hand.\n",
             fixedCount);
        if (fixedCount > mcn_) {
            sayf("Note: the maximum number of clues you can specify is %d for this grid\n", mcn_);
            say("(=the MCN of this grid).\n");
            fixedCount = mcn_;
        }
        while (chosenCount_ < fixedCount) {
            const SearchSet& set = sets_[chosenCount_];
            say("Please choose a clue from the following set:\n");
            say(setText(set));
            say("\n");
            int position = -1;
            while (position < 0) {
                say("Enter clue: ");
                const Answer answer = readAnswer(input);
                if (answer.kind == AnswerKind::EndOfInput) {
                    say("\nError: standard input ended before clue no. " +
                        std::to_string(chosenCount_ + 1) + " was given.  Nothing was searched.\n");
                    return 1;
                }
                if (answer.kind == AnswerKind::NotANumber) {
                    say("\nError: \"" + answer.text + "\" is not a number; clue no. " +
                        std::to_string(chosenCount_ + 1) +
                        " must be given as a cell code.  Nothing was searched.\n");
                    return 1;
                }
                for (int i = 0; i < set.size && answer.inRange; ++i)
                    if (set.cells[i] == answer.value) position = i;
                if (position < 0)
                    say((answer.inRange ? std::to_string(answer.value) : answer.text) +
                        " is not a valid clue.  Please choose from the above only.\n");
            }
            sayf("\nUsing %d as clue no. %d.\n\n", set.cells[position], chosenCount_ + 1);
            fixedCells.push_back(set.cells[position]);
            pushClue(chosenCount_, position);
        }
    }

    if (solvePercent_ <= 0)
        sayf("Counting number of puzzles to solve when searching for a %d ...\n", clueTarget_);
    else
        sayf("Beginning search for a %d now, solving %d%% of puzzles ...\n", clueTarget_,
             solvePercent_);

    progressTotal_ = 1;
    for (int i = fixedCount; i < progressDepth_; ++i)
        progressTotal_ *= sets_[i].size;

    const OutputNames names = outputNames(fixedCells, false);
    if (!openPuzzleFiles(names)) return 1;

    searchTimer_.start();
    SearchEnd end = SearchEnd::Complete;
    workersRan_ = 1;
    if (engine_ == SearchEngine::Hitting) {
        const bool consistent = HittingBridge<W>::runSearch(*this);
        end = !consistent                   ? SearchEnd::Inconsistent
              : hitting_->outcome().stopped ? SearchEnd::Stopped
                                            : SearchEnd::Complete;
    } else if (threadCount_ > 1 && progressTotal_ > 1) {
        SearchWorkers<W> workers(*this);
        const bool consistent = workers.run(threadCount_);
        end = !consistent         ? SearchEnd::Inconsistent
              : workers.stopped() ? SearchEnd::Stopped
                                  : SearchEnd::Complete;
    } else {
        try {
            runUnderFixedClues();
        } catch (const SearchInconsistency&) {
            end = SearchEnd::Inconsistent;
        } catch (const SearchStopped&) {
            end = SearchEnd::Stopped;
        }
    }
    searchTimer_.stop();
    progress_.finish();
    if (end != SearchEnd::Complete || !commitOutput(names, fixedCells, false))
        return endIncomplete(end, names, fixedCells, false);

    if (reportWorkers_)
        sayf("The search ran on %d worker thread%s.\n", workersRan_, workersRan_ == 1 ? "" : "s");
    say("\nFinished.  Total computation time was " +
        formatDuration(static_cast<long long>(searchTimer_.seconds())) + ".\n");
    if (fixedCount > 0) {
        std::string line =
            "Only a partial search was done -- searched the branch whose first clues are ";
        for (std::size_t i = 0; i < fixedCells.size(); ++i)
            line += (i > 0 ? ", " : "") + std::to_string(fixedCells[i]);
        say(line + "\n");
    } else {
        say("A full search was done (all puzzles were enumerated).\n");
    }
    if (learn_) say(learnedPruningLine(learnPrunes()));
    say("\n");
    say(resultMessages(fixedCount > 0, solvePercent_, clueTarget_, counts_));
    sayf("\nAny puzzles or pseudo-puzzles found were saved to\n%s respectively %s.\n",
         names.unique.c_str(), names.pseudo.c_str());
    say(totalsLine(counts_, config_.pseudos, names.summary));
    return 0;
}

template <int W> int ClueSweeper<W>::runRandomSearch() {
    if (alreadyRun_ || !ready_) {
        printAlreadyRun();
        return 1;
    }
    alreadyRun_ = true;

    if (solvePercent_ < 1)
        sayf("Estimating number of puzzles to solve when searching for a %d by searching "
             "randomly ...\n",
             clueTarget_);
    else
        sayf("Beginning a random search for a %d now, solving %d%% of puzzles ...\n", clueTarget_,
             solvePercent_);

    // A tuple fixes one clue in each of the first tupleSets disjoint sets; at
    // most 7 sets of at most 24 cells, so the count fits 64 bits easily.
    const int tupleSets = progressDepth_ + 1;
    std::int64_t tupleCount = 1;
    for (int i = 0; i < tupleSets; ++i)
        tupleCount *= sets_[i].size;
    VisitedTuples visited(tupleCount);

    const OutputNames names = outputNames({}, true);
    if (!openPuzzleFiles(names)) return 1;

    searchTimer_.start();
    workersRan_ = 1;
    SearchEnd end = SearchEnd::Complete;
    bool timeUp = false; // -random <seconds>: the time bound was reached
    try {
        while (4 * visited.count() < tupleCount && !timeUp) {
            stopIfAsked();
            resetBranch();
            // Mixed radix, set 0 the most significant digit.
            std::int64_t tuple = 0;
            for (int i = 0; i < tupleSets; ++i) {
                const int size = sets_[i].size;
                const int position = static_cast<int>(random_() % static_cast<unsigned>(size));
                tuple = tuple * size + position;
                pushClue(i, position);
            }
            if (visited.contains(tuple)) continue;
            if (engine_ == SearchEngine::Hitting) {
                if (!HittingBridge<W>::searchBranch(*this)) throw SearchInconsistency();
                // A tuple the engine left half-way is not done: the stop goes on here.
                if (hitting_->outcome().stopped) throw SearchStopped();
            } else {
                runUnderFixedClues();
            }
            visited.mark(tuple);

            const std::int64_t done = visited.count();
            const long double elapsed = searchTimer_.seconds();
            timeUp = randomSeconds_ > 0 && elapsed >= randomSeconds_;
            if (!progress_.due(timeUp || 4 * done >= tupleCount)) continue;
            const float estimate = static_cast<float>(
                elapsed * static_cast<long double>(tupleCount) / static_cast<long double>(done));
            const double share = static_cast<double>(done) / static_cast<double>(tupleCount) * 100;
            ProgressStatus status;
            status.percentDone = share;
            status.elapsedSeconds = elapsed;
            status.generated = counts_.generated;
            status.secondsToFinish = static_cast<long long>(estimate);
            status.estimateLabel = "ET for full search";
            progress_.print(
                randomProgressLine(share, counts_, config_.pseudos, status.secondsToFinish), status,
                statisticsText());
        }
    } catch (const SearchInconsistency&) {
        end = SearchEnd::Inconsistent;
    } catch (const SearchStopped&) {
        end = SearchEnd::Stopped;
    }
    progress_.finish();
    resetBranch();
    if (end != SearchEnd::Complete || !commitOutput(names, {}, true))
        return endIncomplete(end, names, {}, true);

    if (timeUp)
        sayf("\nStopped after the time limit of %d seconds, having searched %.3f%% of tuples "
             "randomly.\nTotal computation time was %s.\n",
             randomSeconds_,
             static_cast<double>(visited.count()) / static_cast<double>(tupleCount) * 100,
             formatDuration(static_cast<long long>(searchTimer_.seconds())).c_str());
    else
        say("\nFinished searching 25% of tuples randomly.\nTotal computation time was " +
            formatDuration(static_cast<long long>(searchTimer_.seconds())) + ".\n");
    if (learn_) say(learnedPruningLine(learnPrunes()));
    sayf("\nAny puzzles or pseudo-puzzles found were saved to\n%s respectively %s.\n",
         names.unique.c_str(), names.pseudo.c_str());
    say(totalsLine(counts_, config_.pseudos, names.summary));
    return 0;
}

template class ClueSweeper<1>;
template class ClueSweeper<2>;
template class ClueSweeper<3>;
template class ClueSweeper<4>;
template class ClueSweeper<5>;
