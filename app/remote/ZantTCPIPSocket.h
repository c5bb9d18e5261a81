#pragma once
// The station's end of the remote-control link: a received line cut into its "|"-separated
// fields, and replies built behind the station identifier.
#include "app/remote/OrvinSocket.h"

#include <string>
#include <vector>

class CZantTCPIPSocket : public COrvinSocket
{
public:
    explicit CZantTCPIPSocket(const char* id);
    ~CZantTCPIPSocket() override = default;

    // Takes the received line (the library's slot is emptied). FALSE for an empty line, else
    // the trimmed fields of the line and TRUE.
    BOOL GetMsg(std::vector<std::string>& fields);
    // Whether the line GetMsg took last was longer than a command line may be.
    bool WasLastLineTooLong() const { return m_bLastLineTooLong; }
    // Sends the identifier followed by "|" and each field (no "|" at the end).
    void SendMsg(const std::vector<std::string>& fields);

    // The fields of a request line: a "|" ends the last field when the line has none at its end;
    // each field loses its leading and trailing white space.
    static void SplitLine(const std::string& line, std::vector<std::string>& fields);
    // The reply line: id, then "|" and each field.
    static std::string JoinReply(const std::string& id, const std::vector<std::string>& fields);

    std::string m_strID; // station identifier, the first field of every reply

private:
    bool m_bLastLineTooLong = false;
};
