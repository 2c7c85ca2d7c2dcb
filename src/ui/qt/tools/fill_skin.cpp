// fill_skin TEMPLATE OUT: writes the skin template with the palette's colours filled in
// (ui/skin_template.h); run by the build for the style sheet and the arrow images.
#include "ui/skin_template.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fill_skin TEMPLATE OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << argv[1] << ": cannot read the template\n";
        return 1;
    }
    const auto filled = pellmora::ui::palette::fillTemplate(text.str());
    if (!filled.error.empty()) {
        std::cerr << argv[1] << ": " << filled.error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << filled.text;
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot write the skin file\n";
        return 1;
    }
    return 0;
}
