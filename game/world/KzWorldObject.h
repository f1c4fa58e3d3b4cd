// The root of everything that lives in a room: characters, items, moving
// effects, pictured room objects, free models and state holders. Each object
// belongs to one room list of the world manager (its KzListNode links), which
// owns it and saves it with the game; the room host only activates the
// objects of the current room.
//
// The virtual operations keep their slot order, because scene modules call
// them by slot: 0 destructor, 1 Unlink, then the operations below in order.
#pragma once

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzList.h"

#include <cstdint>
#include <initializer_list>

class KzMessageTree;
class KzWorldHost;
class KzWorldView;

// The world-object type numbers, which the world manager creates by and
// network message 10 carries.
enum KzWorldType : int32_t {
    kKzCharacterType = 0,
    kKzMobileType = 1,
    kKzItemType = 2,
    kKz2DType = 3,
    kKzFreeModelType = 4,
    kKzStateType = 5,
    kKzEffectType = 6,
    kKzClusterType = 7,
    kKzWorldTypeCount = 8,
};

class KzWorldObject;

// A pointer to a world object that another object keeps without owning it (a
// target, an object walked to, a bound character): it turns null when that
// object is destroyed, however it is deleted.
class KzObjectLink {
public:
    KzObjectLink() = default;
    explicit KzObjectLink(KzWorldObject* object) { Attach(object); }
    KzObjectLink(const KzObjectLink& other) { Attach(other.object); }
    KzObjectLink& operator=(const KzObjectLink& other) {
        Reset(other.object);
        return *this;
    }
    ~KzObjectLink() { Detach(); }

    void Reset(KzWorldObject* to) {
        if (to != object) {
            Detach();
            Attach(to);
        }
    }
    KzWorldObject* Object() const { return object; }

private:
    friend class KzWorldObject;
    void Attach(KzWorldObject* to);
    void Detach();

    KzWorldObject* object = nullptr;
    KzObjectLink* previous = nullptr;
    KzObjectLink* next = nullptr;
};

// The same, typed: it reads and assigns like a T*.
template <typename T> class KzObjectRef : private KzObjectLink {
public:
    KzObjectRef() = default;
    KzObjectRef(T* object) : KzObjectLink(object) {}
    KzObjectRef& operator=(T* object) {
        Reset(object);
        return *this;
    }
    T* Get() const { return static_cast<T*>(Object()); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
};

class KzWorldObject : public KzListNode {
public:
    KzWorldObject(int32_t type, int32_t id);
    ~KzWorldObject() override;

    // Slot 2: false keeps the object from being sent to joining players.
    virtual bool IsShared() const;
    // Slot 3: bytes that Save writes.
    virtual int32_t GetSaveSize() const;
    // Slot 4: appends the object's state (type and id are the manager's).
    virtual void Save(KzByteWriter& out) const;
    // Slot 5: reads what Save wrote. False for a state that does not fit;
    // the object is then deleted unused.
    virtual bool Load(KzByteReader& in);
    // Slot 6: applies a replicated property that arrived (or was set here).
    virtual void ApplyProperty(int32_t code, int32_t length, const uint8_t* data);
    // Slot 7: the object enters the current room.
    virtual void Activate(KzWorldHost* host, int32_t argument);
    // Slot 8: the object leaves it (room teardown or deletion).
    virtual void Deactivate(KzWorldHost* host, int32_t argument);
    // Slot 9
    virtual void AttachView(KzWorldView* view);
    // Slot 10: per-frame work; false asks the room to drop the object.
    virtual bool Update();
    // Slot 11, 12
    virtual void Draw();
    virtual void AfterDraw();
    // Slot 13: the entry point the object is placed at when it next enters
    // the room (or at once when active).
    virtual void SetEntryPoint(int32_t entry);
    // Slots 14-16: the message tree and noun that answer for the object in
    // cursor events.
    virtual void SetMessageTree(KzMessageTree* tree, int32_t noun);
    virtual KzMessageTree* GetMessageTree() const;
    virtual int32_t GetMessageNoun() const;

    // Sets a replicated property: a local-only object (id below 0) or a game
    // without network applies it at once; otherwise it goes to the host as
    // an object message and is applied when it comes back.
    void SendProperty(int32_t code, int32_t length, const void* data);
    void SendProperty(int32_t code, int32_t value) { SendProperty(code, 4, &value); }

    int32_t type;
    int32_t id;
    int32_t active = 0;
    int32_t solid = 1;     // 0: moving objects pass through it
    int32_t clickable = 1; // 0: the cursor does not find it
    int32_t stateWord = 0; // -1 after KzRoomServices::ResetObjectState
    KzMessageTree* messageTree = nullptr;
    int32_t messageNoun = 0;
    KzWorldHost* host = nullptr; // while active

private:
    friend class KzObjectLink;
    KzObjectLink* links = nullptr; // the links that point here, cleared by the destructor
};

// The links are inline so that scene modules, which reach the game only by
// virtual calls and inline code, can keep their characters by KzObjectRef.
inline void KzObjectLink::Attach(KzWorldObject* to) {
    object = to;
    if (to == nullptr) {
        return;
    }
    previous = nullptr;
    next = to->links;
    if (next != nullptr) {
        next->previous = this;
    }
    to->links = this;
}

inline void KzObjectLink::Detach() {
    if (object == nullptr) {
        return;
    }
    if (previous != nullptr) {
        previous->next = next;
    } else {
        object->links = next;
    }
    if (next != nullptr) {
        next->previous = previous;
    }
    object = nullptr;
    previous = next = nullptr;
}

// Called by every world object's destructor (while its links still point at
// it): the spell manager deletes the effects that follow the object here.
extern void (*gKzForgetEffectsOf)(const KzWorldObject* object);

// A 32-bit value from a property's data (0 when it is too short).
int32_t KzPropertyInt(int32_t length, const uint8_t* data, int32_t index = 0);

// True when every value is a finite number (what a loaded state must hold
// where it stores positions, angles and sizes).
bool KzAllFinite(std::initializer_list<double> values);
