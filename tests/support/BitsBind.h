#pragma once
// The superuser ignores permission bits, and CI runs as the superuser. For the lifetime of a
// BitsBind, on this thread, the capabilities that override the bits are off, so that an
// unreadable file or an unwritable folder binds as it does for any owner. Without superuser
// rights it does nothing: the bits already bind.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class BitsBind
{
public:
    BitsBind()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~BitsBind()
    {
        if (m_dropped) ::syscall(SYS_capset, &m_header, m_saved);
    }
    BitsBind(const BitsBind &) = delete;
    BitsBind &operator=(const BitsBind &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

