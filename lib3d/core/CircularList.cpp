// Circular doubly linked list: the header keeps the tail, the head is the
// tail's next.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiMemory.h"

EiListNode* EiList_NewNode(TVxUns32 nodeSize) {
    // Callers pass the size of a larger structure that starts with the links; a smaller size is
    // raised so the links fit.
    if (nodeSize < sizeof(EiListNode)) {
        nodeSize = sizeof(EiListNode);
    }
    auto* node = static_cast<EiListNode*>(EiMem_Allocate(nodeSize));
    if (node != nullptr) {
        // Null links mean the node is in no list, which EiList_RemoveNode tests for.
        node->next = nullptr;
        node->previous = nullptr;
    }
    return node;
}

EiList* EiList_InitWithNodes(EiList* list, TVxUns32 nodeCount, TVxUns32 nodeSize) {
    if (list == nullptr) {
        return nullptr;
    }
    list->tail = nullptr;
    list->count = 0;
    for (TVxUns32 i = 0; i < nodeCount; ++i) {
        EiListNode* node = EiList_NewNode(nodeSize);
        if (node == nullptr) {
            // Frees the nodes made so far and leaves a valid empty list.
            EiList_Empty(list, nullptr);
            return nullptr;
        }
        EiList_Append(list, node);
    }
    return list;
}

void EiList_InsertAfter(EiList* list, EiListNode* node, EiListNode* newNode) {
    // The new node takes its links first, because node->next is overwritten last and is still
    // needed to reach the old successor.
    newNode->previous = node;
    newNode->next = node->next;
    node->next->previous = newNode;
    node->next = newNode;
    // The node after the tail is the head, so without this step the new node would become the head
    // instead.
    if (node == list->tail) {
        list->tail = newNode;
    }
    ++list->count;
}

void EiList_InsertBefore(EiList* list, EiListNode* node, EiListNode* newNode) {
    newNode->next = node;
    newNode->previous = node->previous;
    node->previous->next = newNode;
    node->previous = newNode;
    // The tail is left alone: a node put before the head is the tail's next and so becomes the
    // head by itself.
    ++list->count;
}

void EiList_Append(EiList* list, EiListNode* node) {
    if (list->tail == nullptr) {
        // A lone node is its own neighbour on both sides, so the insert functions need no null
        // checks.
        node->next = node;
        node->previous = node;
        list->tail = node;
        list->count = 1;
        return;
    }
    EiList_InsertAfter(list, list->tail, node);
}

void EiList_Prepend(EiList* list, EiListNode* node) {
    if (list->tail == nullptr) {
        EiList_Append(list, node);
        return;
    }
    EiList_InsertBefore(list, list->tail->next, node);
}

void EiList_Unlink(EiList* list, EiListNode* node) {
    // The node points to itself, so it was the last one.
    if (node->next == node) {
        list->tail = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (list->tail == node) {
            list->tail = node->previous;
        }
    }
    node->next = nullptr;
    node->previous = nullptr;
    --list->count;
}

void EiList_RemoveNode(EiList* list, EiListNode* node, EiListNodeFunction function) {
    if (node == nullptr) {
        return;
    }
    if (list != nullptr && node->next != nullptr) {
        EiList_Unlink(list, node);
    }
    if (function != nullptr) {
        function(node);
    }
    EiMem_Free(node);
}

EiListNode* EiList_First(const EiList* list) {
    return list->tail != nullptr ? list->tail->next : nullptr;
}
EiListNode* EiList_Last(const EiList* list) {
    return list->tail;
}

EiListNode* EiList_Next(const EiList* list, const EiListNode* node) {
    // The ring has no end, so walking stops at the tail; following next there would return to the
    // head.
    return node == nullptr || node == list->tail ? nullptr : node->next;
}

EiListNode* EiList_Previous(const EiList* list, const EiListNode* node) {
    return node == nullptr || list->tail == nullptr || node == list->tail->next ? nullptr : node->previous;
}

TVxUns32 EiList_Count(const EiList* list) {
    return list->count;
}

void EiList_Empty(EiList* list, EiListNodeFunction function) {
    EiListNode* node = EiList_First(list);
    while (node != nullptr) {
        // Read before the node is freed. The tail stays set until the loop ends, because
        // EiList_Next compares against it.
        EiListNode* next = EiList_Next(list, node);
        if (function != nullptr) {
            function(node);
        }
        EiMem_Free(node);
        node = next;
    }
    list->tail = nullptr;
    list->count = 0;
}
