/*
 * Collects a process and its living descendants, breadth first. ProcessTreeIn first tries the
 * per-thread children files through ChildrenOf. If none can be read but the pid's directory
 * exists, it builds one parent-to-children map from every process's stat with ChildrenByParent and
 * walks that instead. ParseChildren and ParseStatParent turn the text of those two files into
 * pids, and a set of seen pids keeps each pid in the result once.
 */
#include "ProcFile.h"
#include "ProcfsProcessList.h"
#include "ProcfsProcessTree.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <set>

namespace vexilo::processes {
namespace {

// The children of every thread of pid; none when the kernel keeps no
// children files (or the process is gone).
std::optional<std::vector<std::uint32_t>> ChildrenOf(const std::string& procRoot, std::uint32_t pid) {
    // tasks ends in '/', so a thread id can be appended to it directly.
    const std::string tasks = procRoot + "/" + std::to_string(pid) + "/task/";
    // children stays disengaged until one children file has been read; this tells a kernel without
    // such files apart from a process with no children, which gives an engaged empty vector.
    std::optional<std::vector<std::uint32_t>> children;
    std::string text;
    for (const std::uint32_t thread : NumericEntriesIn(tasks)) {
        if (!procfs::ReadFile(tasks + std::to_string(thread) + "/children", text))
            continue; // the thread ended, or there are no such files
        if (!children)
            children.emplace();
        // The children of all threads are joined, and a pid listed twice is left for the walk's
        // seen set.
        for (const std::uint32_t child : ParseChildren(text))
            children->push_back(child);
    }
    return children;
}

// Every process's children, from the parent links of all of /proc.
std::multimap<std::uint32_t, std::uint32_t> ChildrenByParent(const std::string& procRoot) {
    std::multimap<std::uint32_t, std::uint32_t> children;
    std::string stat;
    // A process whose stat has vanished or does not parse is left out; every other pid is filed
    // under its parent's pid as the key.
    for (const std::uint32_t pid : NumericEntriesIn(procRoot))
        if (procfs::ReadFile(procRoot + "/" + std::to_string(pid) + "/stat", stat))
            if (const auto parent = ParseStatParent(stat))
                children.emplace(*parent, pid);
    return children;
}

} // namespace

std::vector<std::uint32_t> ParseChildren(std::string_view text) {
    std::vector<std::uint32_t> pids;
    while (!text.empty()) {
        // On the last token find_first_of gives npos, which min clamps to the text's size; "1234
        // 1240 " gives 1234, then 1240.
        const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
        if (const auto pid = ParsePid(text.substr(0, end)))
            pids.push_back(*pid);
        // end + 1 steps past the separator, and at the end it takes all that is left, so the loop
        // stops; an empty token from two separators in a row fails ParsePid and is dropped.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return pids;
}

std::optional<std::uint32_t> ParseStatParent(std::string_view stat) {
    // After the last ')': " S 1234 ...".
    const std::size_t close = stat.rfind(')');
    // close + 5 demands ") S " and at least one more character, the first of the ppid.
    if (close == std::string_view::npos || stat.size() < close + 5)
        return std::nullopt;
    // The state is a single character, so the ppid starts four places past the ')': "42 (a) b) S 7
    // ..." gives 7.
    std::string_view rest = stat.substr(close + 4);
    std::uint32_t parent = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    // The number must run to the end of the text or stop at a space.
    if (error != std::errc() || (end != rest.data() + rest.size() && *end != ' '))
        return std::nullopt;
    return parent;
}

std::vector<std::uint32_t> ProcessTreeIn(const std::string& procRoot, std::uint32_t pid) {
    // When the root's children files exist, they are read once here and used again for the walk's
    // first step.
    std::optional<std::vector<std::uint32_t>> rootChildren = ChildrenOf(procRoot, pid);
    std::optional<std::multimap<std::uint32_t, std::uint32_t>> byParent;
    if (!rootChildren) {
        // With no children files, a missing directory means the process is gone, and a present one
        // means the kernel lacks the files, so the map over all of /proc is built.
        if (!std::filesystem::exists(procRoot + "/" + std::to_string(pid)))
            return {};
        byParent = ChildrenByParent(procRoot); // a kernel without children files
    }
    // tree is also the breadth-first queue: next walks it while children are appended behind, so
    // the root stays first.
    std::vector<std::uint32_t> tree = {pid};
    std::set<std::uint32_t> seen = {pid};
    for (std::size_t next = 0; next < tree.size(); ++next) {
        std::vector<std::uint32_t> children;
        if (byParent) {
            const auto [first, last] = byParent->equal_range(tree[next]);
            for (auto it = first; it != last; ++it)
                children.push_back(it->second);
        } else if (next == 0) {
            // Only the step with next == 0 reaches this branch, so rootChildren is moved from just
            // once.
            children = std::move(*rootChildren);
        } else {
            // One that ended meanwhile has none.
            children = ChildrenOf(procRoot, tree[next]).value_or(std::vector<std::uint32_t>{});
        }
        for (const std::uint32_t child : children)
            if (seen.insert(child).second) // a pid seen again would loop
                tree.push_back(child);
    }
    return tree;
}

} // namespace vexilo::processes
