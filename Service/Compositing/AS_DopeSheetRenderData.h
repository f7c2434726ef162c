#pragma once

// AS_DopeSheetRenderData: one composed frame of a scene. The compose pass
// fills it, the draw pass walks it. Its rendering list is ordered by
// LevelInfo::operator<, which is the render order of the whole program:
// the draw pass goes from first to last and needs no sort. Beside the list
// it keeps the bounding cube of what was composed, the nested render data of
// media links, effect groups and transition scenes, the transition helpers,
// the deformations built under skeletons and the frame's bone placements.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_SceneTransitionRenderingInfo;
class CGraphicOps;
class CM_PaletteList;
class GR_BezierPath2d;

class AS_DopeSheetRenderData
{
public:
    // A skeleton's deformation with the model matrix of the skeleton it was
    // built under.
    using DeformationPair = std::pair<GR_Deform::Deformation, VS_Matrix>;

    // Where one bone lies at the frame, resting and deformed, with the tip
    // of its parent bone (origin plus direction) in both poses.
    struct RestingAndDeformedBone
    {
        GR_Deform::Bone m_restingBone{};
        double m_restingParentTip[2] = {0.0, 0.0};
        GR_Deform::Bone m_deformedBone{};
        double m_deformedParentTip[2] = {0.0, 0.0};
        GR_Deform::InfluenceInfo m_influence;
    };

    // The bone placements of a frame, shared between the render data and
    // its bone entries.
    class ShareableBoneCol : public UT_ShareBase
    {
    public:
        std::map<AS_DopeSheetLevelObj const*, RestingAndDeformedBone> m_bones;
    };

    // Draws one side of a scene transition: stencils the nested scene and
    // fills the frame behind it. m_order sorts transition entries.
    class TransitionHelper
    {
    public:
        virtual ~TransitionHelper();
        virtual void prepareRendering(CGraphicOps& context) = 0;
        virtual void endRendering(CGraphicOps& context) = 0;
        // True with a colour when the frame area must be filled first.
        virtual bool mustFillBackground(VS_RGBA& colour) = 0;
        // True with the paths when the nested scene is to be stencilled.
        virtual bool prepareForStencilList(CGraphicOps& context, std::vector<GR_BezierPath2d>& paths) = 0;
        virtual void endStencil(CGraphicOps& context) = 0;

        std::int32_t m_order = 0;
    };

    class LevelInfo;

    // Makes the helpers of a transition frame. Each maker stores its new
    // helper in the entry's m_transitionHelper and may set its matrix and
    // alpha; the render data takes ownership once the entry is inserted.
    class TransitionHelperFactory
    {
    public:
        virtual ~TransitionHelperFactory();
        virtual LevelInfo* createHelperA(AS_SceneTransitionRenderingInfo& info, LevelInfo* entry) = 0;
        virtual LevelInfo* createHelperB(AS_SceneTransitionRenderingInfo& info, LevelInfo* entry) = 0;
        virtual LevelInfo* createBlankHelper(AS_SceneTransitionRenderingInfo& info, LevelInfo* entry) = 0;
    };

    // One entry of the rendering list, a value copied on every insertion.
    // Only m_boneCollection holds a reference; the other pointers are
    // borrowed.
    class LevelInfo
    {
    public:
        // Prime orders the draw pass knows by number.
        static constexpr unsigned kPrimeOrderOther = 0;
        static constexpr unsigned kPrimeOrderElement = 1;
        static constexpr unsigned kPrimeOrderPeg = 2;
        static constexpr unsigned kPrimeOrderCamera = 3;
        static constexpr unsigned kPrimeOrderElementType1 = 4;
        static constexpr unsigned kPrimeOrderSkeleton = 5;
        static constexpr unsigned kPrimeOrderSound = 6;

        // The render order: transitions by helper order, then non-zero
        // groups by group and index, then group 0 by prime order, depth
        // (prime order 1 only, quantised to 1/1024), sub-order and the
        // larger index first.
        bool operator<(LevelInfo const& other) const;

        // 0 for transition entries; otherwise by level kind, see the table
        // in the source.
        unsigned CalculatePrimeOrder() const;
        // Whether the draw pass keeps depth testing against the scene for
        // the entry: true for sound, peg, camera, parameter groups and
        // unknown kinds; false without a level.
        bool NeedDepthClipping() const;

        // Depth of the entry's translation as the order compares it.
        float QuantisedDepth() const { return QuantiseDepth(m_matrix.m[14]); }
        // A translation's depth z as the order compares it.
        static float QuantiseDepth(float z);

        VS_Matrix m_matrix;
        VS_Matrix m_staticMatrix;
        VS_Matrix m_shadowMatrix;
        std::int32_t m_index = 0;
        AS_DopeSheetLevelObj* m_level = nullptr;
        float m_colorMul[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float m_colorAdd[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        AS_DopeSheetRenderData* m_renderData = nullptr;
        std::int32_t m_group = 0;
        bool m_showMask = false;
        std::int32_t m_effectOrder = 1;
        std::int32_t m_frame = 0;
        UT_SharedPtr<ShareableBoneCol> m_boneCollection;
        DeformationPair* m_deformation = nullptr;
        bool m_showResting = false;
        bool m_drawBoneRoot = true;
        std::int32_t m_subOrder = 0;
        AS_DrawingLevelObj* m_particleLevel = nullptr;
        TransitionHelper* m_transitionHelper = nullptr;
    };

    // The particles one weather level composed at one frame, held by the
    // rendering list as one entry. Each differs from the shared entry only
    // by its matrix, sub-order (its sprite) and alpha (m_colorMul[3]). They
    // are kept in render order, without those the order takes for one
    // inserted before them (as the list would have dropped them).
    class ParticleBlock
    {
    public:
        struct Particle
        {
            Particle() = default;
            // Made in place: no identity written first.
            Particle(VS_Matrix const& matrix, float alpha, std::int32_t subOrder)
                : m_matrix(matrix)
                , m_alpha(alpha)
                , m_subOrder(subOrder)
            {}

            VS_Matrix m_matrix;
            float m_alpha = 1.0f;
            std::int32_t m_subOrder = 0;
        };

        // What the block orders particle k by: its matrix's depth (m[14])
        // and its sub-order.
        struct OrderOf
        {
            float z = 0.0f;
            std::int32_t subOrder = 0;
        };

        // particles in the order they were composed.
        ParticleBlock(LevelInfo const& shared, std::vector<Particle> particles);
        // order[k] as particles[k] gives it, handed over by the one who
        // composed them so that the block need not read them again.
        ParticleBlock(LevelInfo const& shared, std::vector<Particle> particles, std::vector<OrderOf> const& order);

        LevelInfo const& Shared() const { return m_shared; }
        std::size_t size() const { return m_sorted.size(); }
        Particle const& operator[](std::size_t k) const { return m_particles[m_sorted[k]]; }
        // The depth of particle k as the render order compares it.
        float Depth(std::size_t k) const { return m_depths[k]; }
        unsigned PrimeOrder() const { return m_prime; }
        // Particle k as an entry of its own (made for all of them when one
        // is first asked for).
        LevelInfo const& EntryAt(std::size_t k) const;

    private:
        // Fills m_sorted and m_depths.
        void Sort(std::vector<OrderOf> const& order);

        LevelInfo m_shared;
        unsigned m_prime = 0;
        // As composed; m_sorted lists those kept in render order.
        std::vector<Particle> m_particles;
        std::vector<std::uint32_t> m_sorted;
        std::vector<float> m_depths;
        mutable std::vector<LevelInfo> m_entries;
    };

    // The rendering list: a set of entries ordered by LevelInfo::operator<
    // and the particle blocks. Walking it gives every entry and every
    // particle of a block in render order, a particle as its own entry
    // (EntryAt), as if each had been inserted alone. A particle never
    // equals an entry of another level (their indices differ), so the
    // blocks drop none of the set's entries.
    class RenderingList
    {
    public:
        using Entries = std::set<LevelInfo>;
        using value_type = LevelInfo;
        using size_type = std::size_t;
        using difference_type = std::ptrdiff_t;
        using reference = LevelInfo const&;
        using const_reference = LevelInfo const&;

        class const_iterator
        {
        public:
            using iterator_category = std::bidirectional_iterator_tag;
            using value_type = LevelInfo;
            using difference_type = std::ptrdiff_t;
            using pointer = LevelInfo const*;
            using reference = LevelInfo const&;

            const_iterator() = default;
            reference operator*() const;
            pointer operator->() const { return &**this; }
            const_iterator& operator++();
            const_iterator operator++(int)
            {
                const_iterator was = *this;
                ++*this;
                return was;
            }
            // n steps on (n >= 0): at once within the walk of blocks.
            const_iterator& operator+=(difference_type n);
            const_iterator& operator--();
            const_iterator operator--(int)
            {
                const_iterator was = *this;
                --*this;
                return was;
            }
            bool operator==(const_iterator const& other) const
            {
                return m_expanded ? m_position == other.m_position && m_offset == other.m_offset
                                  : m_entry == other.m_entry;
            }
            bool operator!=(const_iterator const& other) const { return !(*this == other); }

            // The block of the particle here, null for an entry of the set.
            ParticleBlock const* Block() const;
            // Which particle of Block().
            std::size_t Particle() const;
            // How many particles of Block() follow each other from here
            // (this one included) with nothing between them: 0 for an entry.
            std::size_t RunLength() const;

        private:
            friend class RenderingList;
            RenderingList const* m_list = nullptr;
            Entries::const_iterator m_entry{};
            // The step of the walk, and how far into its run.
            std::size_t m_position = 0;
            std::size_t m_offset = 0;
            bool m_expanded = false;
        };
        using iterator = const_iterator;
        using const_reverse_iterator = std::reverse_iterator<const_iterator>;
        using reverse_iterator = const_reverse_iterator;

        RenderingList() = default;
        RenderingList(RenderingList const&) = delete;
        RenderingList& operator=(RenderingList const&) = delete;

        // False when an equal entry is already there.
        bool insert(LevelInfo const& entry);
        bool insert(LevelInfo&& entry);
        // An empty block is not kept.
        void insert(ParticleBlock block);

        const_iterator begin() const;
        const_iterator end() const;
        const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
        const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
        // Entries and particles, each particle counted.
        std::size_t size() const;
        bool empty() const { return m_entries.empty() && m_blocks.empty(); }
        void clear();
        void swap(RenderingList& other);

        Entries const& GetEntries() const { return m_entries; }
        std::vector<std::unique_ptr<ParticleBlock>> const& GetBlocks() const { return m_blocks; }

    private:
        // One step of the walk: an entry of the set, or a run of a block's
        // particles, `count` of them from `particle` on.
        struct Step
        {
            LevelInfo const* entry = nullptr;
            std::uint32_t block = 0;
            std::uint32_t particle = 0;
            std::uint32_t count = 0;
        };
        void Order() const;
        void Changed() { m_ordered = false; }

        Entries m_entries;
        std::vector<std::unique_ptr<ParticleBlock>> m_blocks;
        mutable std::vector<Step> m_order;
        mutable bool m_ordered = false;
    };

    AS_DopeSheetRenderData();
    // Clear, then lets go of the bone collection.
    ~AS_DopeSheetRenderData();
    AS_DopeSheetRenderData(AS_DopeSheetRenderData const&) = delete;
    AS_DopeSheetRenderData& operator=(AS_DopeSheetRenderData const&) = delete;

    RenderingList& GetRenderingList() { return m_renderingList; }
    RenderingList const& GetRenderingList() const { return m_renderingList; }

    // Destroys the nested data, the helpers (last to first) and the
    // deformations, empties the bone collection, the cube and the list.
    void Clear();
    // New nested data owned by this one, with this one's palettes, scene id
    // and frame.
    AS_DopeSheetRenderData* CreateNestedRenderData();
    // A new empty deformation with the identity matrix, owned by this one.
    DeformationPair* createDeformation();
    // Takes ownership of a helper made for an inserted transition entry.
    void AddTransitionHelper(TransitionHelper* helper);

    void GetBoundingCube(SP_Cube& cube) const { cube = m_boundingCube; }
    SP_Cube const& GetBoundingCube() const { return m_boundingCube; }
    void SetBoundingCube(SP_Cube const& cube) { m_boundingCube = cube; }
    void UpdateBoundingCube(VS_Vector const& a, VS_Vector const& b);
    void UpdateBoundingCube(SP_Cube const& cube);

    // Inserts every entry of other with offset added to its index; moves
    // other's nested data and deformations here, adds its bone placements
    // where this collection has none for the bone, then clears other.
    // Entries that land on an equivalent one already here are dropped.
    void Merge(AS_DopeSheetRenderData& other, unsigned offset);

    UT_SharedPtr<ShareableBoneCol> const& GetBones() const { return m_bones; }
    std::vector<AS_DopeSheetRenderData*> const& GetNested() const { return m_nested; }
    std::vector<TransitionHelper*> const& GetTransitionHelpers() const { return m_transitionHelpers; }
    std::size_t GetDeformationCount() const { return m_deformations.size(); }

    bool HasTransitions() const { return m_hasTransitions; }
    void SetHasTransitions(bool has) { m_hasTransitions = has; }
    CM_PaletteList* GetPalettes() const { return m_palettes; }
    void SetPalettes(CM_PaletteList* palettes) { m_palettes = palettes; }
    AS_DopeSheetId GetSceneId() const { return m_sceneId; }
    void SetSceneId(AS_DopeSheetId id) { m_sceneId = id; }
    std::int32_t GetFrame() const { return m_frame; }
    void SetFrame(std::int32_t frame) { m_frame = frame; }

private:
    std::vector<AS_DopeSheetRenderData*> m_nested;
    bool m_hasTransitions = false;
    std::vector<TransitionHelper*> m_transitionHelpers;
    std::vector<std::unique_ptr<DeformationPair>> m_deformations;
    RenderingList m_renderingList;
    CM_PaletteList* m_palettes = nullptr;
    AS_DopeSheetId m_sceneId = -1;
    SP_Cube m_boundingCube;
    std::int32_t m_frame = 0;
    UT_SharedPtr<ShareableBoneCol> m_bones;
};
