// The host and join pages of a network game without the online lobby: the
// player names the session or picks one, chooses the connection (TCP/IP, IPX
// or modem) and OK opens the session on a new carrier, fills the manager's
// session fields and replaces the page by the matching session screen. A
// carrier, session or player that cannot be made leaves the page open.
#pragma once

#include "game/ui/KzPage.h"
#include "platform/carrier/PlatCarrier.h"

#include <string>
#include <vector>

class KzButton;
class KzCheckBox;
class KzLabel;
class KzTextBox;
class KzTextField;

// The game's application identifier, the same in a host's session and in a
// joiner's search.
extern const PlatGuid kKzNetApplication;

struct KzModemEntry {
    std::string name;
    KzCheckBox* box = nullptr;
};

struct KzSessionEntry {
    PlatGuid instance;
    std::string name; // at most 63 characters
    int32_t current = 0;
    int32_t maximum = 0;
    KzCheckBox* box = nullptr;
    KzLabel* players = nullptr;
    char count[4] = {}; // '0' + current, '/', '0' + maximum
};

class KzNetConnectPage : public KzPage {
public:
    enum Connection { kTcpIp, kIpx, kModem };

    ~KzNetConnectPage() override;

    void Draw() override;
    // Enter is OK while OK is usable, Esc is Cancel; other keys go to the
    // fields, and OK's state follows.
    void OnKey(int32_t key) override;
    // OK and Cancel; any other element is the page's choice, after which
    // OK's state follows.
    int32_t OnCommand(KzElement* element) final;

    Connection Chosen() const { return chosen; }
    bool OkUsable() const;

    KzButton* okButton = nullptr;
    KzButton* cancelButton = nullptr;
    KzTextField* playerName = nullptr;
    KzCheckBox* connections[3] = {};
    KzLabel* modemCaption = nullptr;
    std::vector<KzModemEntry> modems;
    // Why nothing was opened, found or joined, one box a line.
    std::vector<KzTextBox*> notice;

protected:
    explicit KzNetConnectPage(int32_t title);
    // When OK may be used; the page's own conditions.
    virtual bool CanAccept() const = 0;
    virtual void Accept() = 0;
    virtual void OnChoice(KzElement* element) = 0;
    void Cancel();
    void UpdateOk();
    void Check(Connection connection);
    // A new carrier in the manager, its connection initialised from the
    // elements; false (and no carrier) when either fails.
    bool Connect(const std::vector<PlatAddressElement>& elements);
    // The carrier's modems as check boxes, the first one checked.
    void FindModems();
    void DropModems();
    const KzModemEntry* CheckedModem() const;
    // Checks the box among boxes (a click on one of a list).
    static bool CheckAmong(KzElement* clicked, const std::vector<KzCheckBox*>& boxes);
    std::vector<KzCheckBox*> ModemBoxes() const;
    void RemoveElement(KzElement*& element);
    // A provider element of the chosen connection.
    PlatAddressElement ProviderElement() const;
    struct NoticeLine {
        std::string text;
        KzVector colour;
    };
    // Tells on the page, from the top of area down, why nothing was opened,
    // found or joined (each line is traced too); the next notice, or
    // DropNotice, takes it away.
    void ShowNotice(const KzRect& area, const std::vector<NoticeLine>& lines);
    void DropNotice();
    // The notice of a carrier's failure to open or join a session.
    static std::vector<NoticeLine> FailureLines(int32_t result);

    Connection chosen = kIpx;
};
