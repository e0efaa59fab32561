#pragma once
// The kernel's own rule for links in sticky directories (fs.protected_symlinks)
// turned off while a test lives, so that a link planted by another user reaches
// the program as it does on a system without the rule, and what the test sees is
// the program's own refusal; the setting is put back as it was at the end.

#include <cstdio>
#include <fstream>
#include <string>

class KernelLinkRuleOff {
public:
    KernelLinkRuleOff() : earlier_(setting()) {
        if (earlier_ != "0" && write("0")) restore_ = true;
        if (setting() != "0")
            std::printf("fs.protected_symlinks stays %s (not ours to change): the kernel refuses such links too\n",
                        earlier_.c_str());
    }
    ~KernelLinkRuleOff() {
        if (restore_) write(earlier_);
    }
    KernelLinkRuleOff(const KernelLinkRuleOff&) = delete;
    KernelLinkRuleOff& operator=(const KernelLinkRuleOff&) = delete;

private:
    static constexpr const char* file = "/proc/sys/fs/protected_symlinks";
    static std::string setting() {
        std::ifstream in(file);
        std::string value;
        in >> value;
        return value;
    }
    static bool write(const std::string& value) {
        std::ofstream out(file);
        out << value << '\n';
        out.flush();
        return static_cast<bool>(out);
    }
    std::string earlier_;
    bool restore_ = false;
};
