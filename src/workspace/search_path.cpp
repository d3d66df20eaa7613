/*
 * Cuts a project search path into the prefixes Quick Open tries and builds the advice the Options
 * dialog shows for it. SearchPathAdvice takes its list from SearchPathPrefixes, so the advice
 * matches what is actually tried.
 */
#include "workspace/search_path.h"

#include "foundation/text_fields.h"

namespace corvid {

std::vector<std::string> SearchPathPrefixes(std::string_view searchPath) {
    std::vector<std::string> prefixes;
    // Each piece ends at a ';'. "src/;;lib;x" gives "src/", "" and "lib"; "x" is dropped.
    for (size_t end = searchPath.find(';'); end != std::string_view::npos;
         end = searchPath.find(';')) {
        prefixes.emplace_back(searchPath.substr(0, end));
        searchPath.remove_prefix(end + 1);
    }
    return prefixes;
}

std::vector<std::string> SearchPathAdvice(std::string_view searchPath) {
    const std::vector<std::string> prefixes = SearchPathPrefixes(searchPath);
    std::string places;
    for (const std::string& prefix : prefixes)
        places += (places.empty() ? "" : ", ") + Quoted(prefix);
    std::vector<std::string> advice{"Looks in: " + (places.empty() ? "nothing" : places)};
    for (const std::string& prefix : prefixes)
        if (!prefix.empty() && prefix.back() != '/')
            advice.push_back(Quoted(prefix) + " is put before the name as it stands: end a " +
                             "directory with \"/\", as in " + Quoted(prefix + "/;"));
    // The text after the last ';' is exactly what SearchPathPrefixes dropped.
    const size_t lastEnd = searchPath.rfind(';');
    const std::string_view rest =
        lastEnd == std::string_view::npos ? searchPath : searchPath.substr(lastEnd + 1);
    if (!rest.empty())
        advice.push_back(Quoted(rest) + " is not looked in: end it with \";\"");
    return advice;
}

} // namespace corvid
