/*
 * Shapes the command-line help for a man page and turns a parse failure into hints. HelpFormatter
 * prints the main command's forms as one usage block and moves an option's Needs and Excludes
 * lines from the name column into its description. UsageError finds the first word in args that
 * looks like an unknown option, asks NearestOption for a long option close to it by edit distance,
 * and ends with where the help is.
 */
#include "Help.h"

#include <algorithm>
#include <numeric>

namespace vexilo::recorder {
namespace {

// Each name gets a leading space, so the result can follow the label's colon directly.
std::string Names(const std::set<CLI::Option*>& options) {
    std::string names;
    for (const CLI::Option* option : options)
        names += " " + option->get_name();
    return names;
}

// Edits (insertions, deletions, substitutions) that turn a into b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // One row of the edit table: row[j] is the distance from the first i letters of a to the first
    // j letters of b, and diagonal holds the previous row's row[j-1]. For example, "cat" to "cut"
    // gives 1.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The words of args that look like options but are none of app's.
std::optional<std::string> UnknownOption(const CLI::App& app, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        if (!arg.starts_with("-") || arg == "-")
            continue;
        // Any "=value" is dropped, so "--duration=5" is looked up as "--duration".
        const std::string word = arg.substr(0, arg.find('='));
        const bool known = std::ranges::any_of(
            app.get_options(), [&](const CLI::Option* option) { return option->check_name(word); });
        if (!known && !(word.size() > 2 && word[1] != '-')) // -i100: a short option with its value
            return word;
    }
    return std::nullopt;
}

} // namespace

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    // Subcommands, and a formatter given no forms, keep CLI11's own usage.
    if (app->get_parent() != nullptr || forms_.empty())
        return CLI::Formatter::make_usage(app, std::move(name));
    std::string usage = "\nUsage: " + forms_.front() + "\n";
    for (std::size_t i = 1; i < forms_.size(); ++i)
        usage += "  or:  " + forms_[i] + "\n";
    return usage;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    // CLI11 puts the ties last; make_option_desc shows them instead.
    std::string opts = CLI::Formatter::make_option_opts(option);
    // Each erase cuts from that label to the end, so both labels go whichever comes first.
    for (const char* tie : {"Needs", "Excludes"})
        if (const std::size_t at = opts.find(" " + get_label(tie) + ":"); at != std::string::npos)
            opts.erase(at);
    return opts;
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    std::string description = option->get_description();
    if (!option->get_needs().empty())
        description += "\n" + get_label("Needs") + ":" + Names(option->get_needs());
    if (!option->get_excludes().empty())
        description += "\n" + get_label("Excludes") + ":" + Names(option->get_excludes());
    return description;
}

std::optional<std::string> NearestOption(const CLI::App& app, const std::string& word) {
    std::optional<std::string> nearest;
    // A name is taken only within max(2, size/3) edits. "--duraton" (9 letters) allows 3 and is 1
    // edit from "--duration". On a tie, the option found first is kept.
    std::size_t best = std::max<std::size_t>(2, word.size() / 3) + 1; // further is no slip of the keys
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            const std::size_t distance = EditDistance(word, "--" + name);
            if (distance < best) {
                best = distance;
                nearest = "--" + name;
            }
        }
    }
    return nearest;
}

Failure UsageError(const CLI::App& app, const std::string& error, const std::vector<std::string>& args) {
    Failure failure{error, kUsage};
    if (const std::optional<std::string> word = UnknownOption(app, args))
        if (const std::optional<std::string> meant = NearestOption(app, *word))
            failure.hints.push_back("did you mean " + *meant + "?");
    std::string command = "vexilo-record";
    // Appends the name of app and then each parent below the root, walking upward.
    for (const CLI::App* sub = &app; sub->get_parent() != nullptr; sub = sub->get_parent())
        command += " " + sub->get_name();
    failure.hints.push_back("'" + command + " --help' lists the options");
    return failure;
}

} // namespace vexilo::recorder
