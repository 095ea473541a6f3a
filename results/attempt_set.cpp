#include "results/attempt_set.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <unordered_map>

#include "content/numeric.h"
#include "results/class_watch.h"
#include "results/test_check.h"

namespace zor {

std::string markText(AttemptMark mark) {
    switch (mark) {
        case AttemptMark::NotChecked:
            return "непроверен: няма файла на теста";
        case AttemptMark::Conflicting:
            return "друг запис на опита има други стъпки";
        case AttemptMark::StepBeforeStart:
            return "стъпка преди началото";
        case AttemptMark::StepAfterEnd:
            return "стъпка след края";
        case AttemptMark::StepsOutOfOrder:
            return "стъпки не по реда на времето";
        case AttemptMark::LongerThanADay:
            return "по-дълъг от денонощие";
        case AttemptMark::FasterThanClicks:
            return "стъпки по-бързи от щракване";
    }
    return {};
}

std::vector<AttemptMark> timeMarks(const AttemptRecord& record) {
    bool beforeStart = false, afterEnd = false, outOfOrder = false, tooFast = false;
    const std::vector<Step>& steps = record.steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::int64_t at = steps[i].at.unixSeconds;
        beforeStart |= at < record.started.unixSeconds;
        afterEnd |= at > record.ended.unixSeconds;
        if (i > 0) outOfOrder |= at < steps[i - 1].at.unixSeconds;
        constexpr std::size_t n = kMaxStepsInOneSecond;
        if (i >= n) tooFast |= steps[i - n].at.unixSeconds == at;
    }
    std::vector<AttemptMark> marks;
    if (beforeStart) marks.push_back(AttemptMark::StepBeforeStart);
    if (afterEnd) marks.push_back(AttemptMark::StepAfterEnd);
    if (outOfOrder) marks.push_back(AttemptMark::StepsOutOfOrder);
    if (record.ended.unixSeconds - record.started.unixSeconds > kLongestAttemptSeconds)
        marks.push_back(AttemptMark::LongerThanADay);
    if (tooFast) marks.push_back(AttemptMark::FasterThanClicks);
    return marks;
}

namespace {

void addMark(ResultFile& file, AttemptMark mark) {
    if (std::find(file.marks.begin(), file.marks.end(), mark) == file.marks.end())
        file.marks.push_back(mark);
}

bool sameStep(const Step& a, const Step& b) {
    return a.kind == b.kind && a.correct == b.correct && a.button == b.button && a.at == b.at &&
           a.left == b.left && a.right == b.right;
}

bool sameShownPair(const ShownPair& a, const ShownPair& b) {
    return a.filePair == b.filePair && a.left == b.left && a.right == b.right;
}

// `copy` is an earlier state of `whole`: the same attempt, its steps a prefix of whole's.
bool copyOf(const AttemptRecord& copy, const AttemptRecord& whole) {
    const bool sameId =
        copy.attempt == whole.attempt || copy.attempt.empty() || whole.attempt.empty();
    if (!sameId || copy.fingerprint != whole.fingerprint || copy.pairsInFile != whole.pairsInFile ||
        copy.title != whole.title || copy.learnerName != whole.learnerName ||
        copy.learnerClass != whole.learnerClass || !(copy.started == whole.started) ||
        copy.unpaired != whole.unpaired || copy.steps.size() > whole.steps.size() ||
        !std::equal(copy.pairs.begin(), copy.pairs.end(), whole.pairs.begin(), whole.pairs.end(),
                    sameShownPair))
        return false;
    // The grade stays once given: a graded record is no earlier state of an ungraded one,
    // and a graded copy with all the steps has the same grade.
    if (copy.finished() && (!whole.finished() ||
                            (copy.steps.size() == whole.steps.size() && copy.grade != whole.grade)))
        return false;
    return std::equal(copy.steps.begin(), copy.steps.end(), whole.steps.begin(), sameStep);
}

// A record's test, learner and start.
std::string startKey(const AttemptRecord& r) {
    std::string key;
    for (const std::string* part : {&r.fingerprint, &r.learnerName, &r.learnerClass}) {
        key += *part;
        key += '\0';
    }
    return key + decimalText(r.started.unixSeconds);
}

// The records that may be one attempt, by key, in the order first met (for a stable result).
struct Groups {
    std::unordered_map<std::string, std::vector<std::size_t>> members;
    std::vector<std::string> order;

    void add(const std::string& key, std::size_t file) {
        auto [at, added] = members.try_emplace(key);
        if (added) order.push_back(key);
        at->second.push_back(file);
    }
};

// Those with one id; a record without an id goes with those of its test, learner and start:
// the id's group when there is one such group (a copy whose id was taken out), else a group
// of records without an id.
Groups groupsOf(const std::vector<ResultFile>& files) {
    Groups groups;
    std::unordered_map<std::string, std::vector<std::string>> idsOfStart;
    std::vector<std::size_t> withoutId;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const AttemptRecord& r = files[i].record;
        if (r.attempt.empty()) {
            withoutId.push_back(i);
            continue;
        }
        if (!groups.members.contains(r.attempt)) idsOfStart[startKey(r)].push_back(r.attempt);
        groups.add(r.attempt, i);
    }
    for (const std::size_t i : withoutId) {
        std::string key = startKey(files[i].record);
        const auto ids = idsOfStart.find(key);
        if (ids != idsOfStart.end() && ids->second.size() == 1) key = ids->second.front();
        groups.add(key, i);
    }
    return groups;
}

// The longest first; of equal length the graded, the later ended, the first by name.
bool comesFirst(const ResultFile& a, const ResultFile& b) {
    const AttemptRecord& ra = a.record;
    const AttemptRecord& rb = b.record;
    return std::make_tuple(-static_cast<long long>(ra.steps.size()), !ra.finished(),
                           -ra.ended.unixSeconds, std::cref(a.fileName)) <
           std::make_tuple(-static_cast<long long>(rb.steps.size()), !rb.finished(),
                           -rb.ended.unixSeconds, std::cref(b.fileName));
}

// A group's records, each either a head (an attempt of its own) or a copy of an earlier
// head, which takes its file name, copies and marks. Two heads or more: each is marked as
// conflicting.
void keepHeads(std::vector<ResultFile>& files, std::vector<std::size_t> group,
               std::vector<std::size_t>& heads) {
    std::sort(group.begin(), group.end(),
              [&](std::size_t a, std::size_t b) { return comesFirst(files[a], files[b]); });
    const std::size_t firstHead = heads.size();
    for (const std::size_t i : group) {
        const auto head =
            std::find_if(heads.begin() + static_cast<std::ptrdiff_t>(firstHead), heads.end(),
                         [&](std::size_t h) { return copyOf(files[i].record, files[h].record); });
        if (head == heads.end()) {
            heads.push_back(i);
            continue;
        }
        ResultFile& whole = files[*head];
        whole.copies.push_back(files[i].fileName);
        for (std::string& name : files[i].copies)
            whole.copies.push_back(std::move(name));
        for (const AttemptMark mark : files[i].marks)
            addMark(whole, mark);
    }
    if (heads.size() - firstHead > 1) {
        for (std::size_t h = firstHead; h < heads.size(); ++h)
            addMark(files[heads[h]], AttemptMark::Conflicting);
    }
}

}  // namespace

AttemptSet distinctAttempts(std::vector<ResultFile> files) {
    Groups groups = groupsOf(files);
    std::vector<std::size_t> heads;
    for (const std::string& key : groups.order)
        keepHeads(files, std::move(groups.members[key]), heads);
    AttemptSet set;
    for (const std::size_t h : heads) {
        ResultFile& file = files[h];
        std::sort(file.copies.begin(), file.copies.end());
        if (file.record.steps.empty()) {
            set.withoutSteps.push_back(file.fileName);
            set.withoutSteps.insert(set.withoutSteps.end(), file.copies.begin(), file.copies.end());
        } else {
            set.attempts.push_back(std::move(file));
        }
    }
    std::sort(set.attempts.begin(), set.attempts.end(),
              [](const ResultFile& a, const ResultFile& b) { return a.fileName < b.fileName; });
    std::sort(set.withoutSteps.begin(), set.withoutSteps.end());
    return set;
}

ClassResults readClassResults(const std::filesystem::path& folder,
                              const std::vector<std::filesystem::path>& testFiles) {
    ClassWatch watch(folder, testFiles);
    watch.refresh();
    return watch.results();
}

}  // namespace zor
