// CCmdTarget and message maps: tables that bind messages and commands to member functions.
#pragma once

#include "platform/afx/object.h"
#include "platform/window/handles.h"

class CCmdTarget;
class CDC;

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_BD = BOOL (CCmdTarget::*)(CDC*);
using AFX_PMSG_HV = HICON (CCmdTarget::*)();

// How a table entry's member function is called.
enum class AfxSig {
    End,
    vv, // void ()             commands, notifications, WM_PAINT, WM_DESTROY
    bD, // BOOL (CDC*)         WM_ERASEBKGND
    hv, // HICON ()            WM_QUERYDRAGICON
};

// The member function, held as the type its signature names.
union AfxMemberFn {
    AFX_PMSG vv;
    AFX_PMSG_BD bD;
    AFX_PMSG_HV hv;
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND for commands and control notifications
    UINT nCode;    // the notification code
    UINT nID;      // the command or control id
    AfxSig nSig;
    AfxMemberFn pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
public:
    // Offers a command (nCode 0) or a control notification to this object's table.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The entry of the table chain (this class, then its bases) that takes the message.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }             \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                          \
            {0, 0, 0, AfxSig::End, {nullptr}}                                                      \
        };                                                                                         \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]};             \
        return &map;                                                                               \
    }

// The member is converted to the base's member type of the same signature, a valid conversion.
#define AFX_ENTRY(message, code, id, sig, type, fn)                                                \
    {message, code, static_cast<UINT>(id), AfxSig::sig, {.sig = static_cast<type>(&ThisClass::fn)}},

#define ON_COMMAND(id, memberFxn) AFX_ENTRY(WM_COMMAND, 0, id, vv, AFX_PMSG, memberFxn)
#define ON_CONTROL(code, id, memberFxn) AFX_ENTRY(WM_COMMAND, code, id, vv, AFX_PMSG, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_WM_PAINT() AFX_ENTRY(WM_PAINT, 0, 0, vv, AFX_PMSG, OnPaint)
#define ON_WM_DESTROY() AFX_ENTRY(WM_DESTROY, 0, 0, vv, AFX_PMSG, OnDestroy)
#define ON_WM_ERASEBKGND() AFX_ENTRY(WM_ERASEBKGND, 0, 0, bD, AFX_PMSG_BD, OnEraseBkgnd)
#define ON_WM_QUERYDRAGICON() AFX_ENTRY(WM_QUERYDRAGICON, 0, 0, hv, AFX_PMSG_HV, OnQueryDragIcon)
// clang-format on
