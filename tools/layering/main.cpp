// Fails when an include of the source tree breaks the arrows between its folders, naming each one.
#include <filesystem>
#include <iostream>

#include "layering.h"

int main(int argc, char** argv) {
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::cerr << "usage: brivanta-layering SOURCE_FOLDER\n";
        return 2;
    }
    const layering::Report report = layering::checkTree(argv[1]);
    for (const auto& violation : report.violations) std::cerr << layering::describe(violation) << '\n';
    if (report.filesChecked == 0) {
        std::cerr << "no C++ sources under " << argv[1] << '\n';
        return 2;
    }
    if (!report.violations.empty()) {
        std::cerr << report.violations.size() << " includes break the layering\n";
        return 1;
    }
    std::cout << report.filesChecked << " files follow the layering\n";
    return 0;
}
