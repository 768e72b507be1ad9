import QtQuick

// The loading policy of the onboarding's 3D scene. Nothing heavy starts before the window and
// its loading indicator have both put a frame on the screen; then the owner builds the scene
// files, and prepare() hides every model and queues its textures, meshes and the model itself.
// The queue is handed to the renderer in batches, one batch per rendered frame, sized from the
// measured render work of the previous frame, while the owner keeps the stage covered. After
// the frame that carried the last batch the cover comes down; when the first uncovered frame
// has finished the scene is ready and playback is asked for.
//
// It knows nothing of the frame bridge: it asks for frames by ticket (frameRequested) and is
// told of finished ones (completeFrame); late, repeated, foreign and out-of-order reports are
// ignored, since only the awaited ticket counts.
QtObject {
    id: startup

    property bool active: false
    property bool shellPresented: false
    property bool indicatorPresented: false
    property string phase: "loading"
    readonly property bool ready: phase === "ready"
    readonly property bool covered: phase !== "revealing" && phase !== "ready"
    property var textures: []
    property var meshes: []
    property string errorMessage: ""
    readonly property real progress: _totalTasks > 0 ? _completedTasks / _totalTasks : 0

    property bool _started: false
    property int _totalTasks: 0
    property int _completedTasks: 0
    property int _serial: 0
    property int _waiting: 0
    property int _batch: 1
    property int _cursor: 0
    property var _queue: []

    signal loadRequested
    signal frameRequested(int ticket)
    signal playbackRequested
    signal milestone(string name)

    onShellPresentedChanged: startIfPresented()
    onIndicatorPresentedChanged: startIfPresented()
    onActiveChanged: {
        if (!active) {
            // The frame in flight is burnt: its report will not match.
            _waiting = 0;
            _serial += 1;
            return;
        }
        if (!_started)
            startIfPresented();
        else if (phase === "preparing" || phase === "complete" || phase === "revealing")
            requestFrame();
    }

    function startIfPresented() {
        if (phase !== "loading" || !active || !shellPresented || !indicatorPresented || _started)
            return;
        _started = true;
        milestone("asset-construction-start");
        loadRequested();
    }

    function requestFrame() {
        if (!active)
            return;
        _serial += 1;
        _waiting = _serial;
        frameRequested(_waiting);
    }

    // Walks `roots` depth-first through their `data` lists: a texture ends its branch; a model
    // is hidden and, when it was shown, queues its materials' textures, its mesh and itself.
    function prepare(roots, resolveMesh) {
        if (phase !== "loading" || !_started)
            return;
        const textures = [];
        const meshes = [];
        const models = [];
        const seen = new Set();
        const seenMaterials = new Set();
        const seenTextures = new Set();
        const meshNames = new Set();
        const isTexture = o => o.generateMipmaps !== undefined && o.source !== undefined;
        const isModel = o => o.materials !== undefined && o.source !== undefined;

        const addTexturesOf = material => {
            if (!material || seenMaterials.has(material))
                return;
            seenMaterials.add(material);
            for (const key in material) {
                const value = material[key];
                if (value && typeof value === "object" && isTexture(value) && String(value.source) !== "" && !seenTextures.has(value)) {
                    seenTextures.add(value);
                    textures.push(value);
                }
            }
        };

        const walk = object => {
            if (!object || typeof object !== "object" || seen.has(object))
                return;
            seen.add(object);
            if (isTexture(object))
                return;
            if (isModel(object)) {
                const wasVisible = object.visible;
                object.visible = false;
                if (wasVisible) {
                    const materials = object.materials;
                    for (let i = 0; i < materials.length; ++i)
                        addTexturesOf(materials[i]);
                    models.push(object);
                    const mesh = String(resolveMesh ? resolveMesh(object) : object.source);
                    if (mesh !== "" && !meshNames.has(mesh)) {
                        meshNames.add(mesh);
                        meshes.push(mesh);
                    }
                }
            }
            const data = object.data;
            if (data !== undefined && data !== null) {
                for (let i = 0; i < data.length; ++i)
                    walk(data[i]);
            }
        };

        for (let i = 0; i < roots.length; ++i)
            walk(roots[i]);

        const queue = [];
        for (const texture of textures)
            queue.push({
                kind: "texture",
                value: texture
            });
        for (const mesh of meshes)
            queue.push({
                kind: "mesh",
                value: mesh
            });
        for (const model of models)
            queue.push({
                kind: "model",
                value: model
            });
        _queue = queue;
        _totalTasks = queue.length + 2;
        _completedTasks = 1;
        _cursor = 0;
        _batch = 1;
        phase = "preparing";
        milestone("asset-construction-end");
        prepareNextBatch();
    }

    function prepareNextBatch() {
        const textures = startup.textures.slice();
        const meshes = startup.meshes.slice();
        const end = Math.min(_queue.length, _cursor + _batch);
        for (let i = _cursor; i < end; ++i) {
            const entry = _queue[i];
            if (entry.kind === "texture")
                textures.push(entry.value);
            else if (entry.kind === "mesh")
                meshes.push(entry.value);
            else
                entry.value.visible = true;
        }
        _cursor = end;
        startup.textures = textures;
        startup.meshes = meshes;
        if (_cursor >= _queue.length)
            phase = "complete";
        requestFrame();
    }

    function completeFrame(ticket, workMs) {
        if (!active || _waiting === 0 || ticket !== _waiting)
            return;
        _waiting = 0;
        if (phase === "revealing") {
            _completedTasks = _totalTasks;
            phase = "ready";
            textures = [];
            meshes = [];
            _queue = [];
            milestone("scene-presented");
            playbackRequested();
            return;
        }
        if (phase !== "preparing" && phase !== "complete")
            return;
        // An entry earns progress only once the frame that carried it has finished.
        _completedTasks = _cursor + 1;
        if (phase === "complete") {
            phase = "revealing";
            milestone("complete-frame-prepared");
            requestFrame();
            return;
        }
        // About 8 to 12 ms of render work a frame: a heavy frame halves the batch, a light one
        // lets the next carry four entries.
        if (workMs > 12)
            _batch = Math.max(1, Math.floor(_batch / 2));
        else if (workMs < 8)
            _batch = 4;
        prepareNextBatch();
    }

    function cancel() {
        _waiting = 0;
        _serial += 1;
        _queue = [];
        _totalTasks = 0;
        _completedTasks = 0;
        textures = [];
        meshes = [];
        _started = false;
        phase = "cancelled";
    }

    function fail(message) {
        cancel();
        errorMessage = message;
        phase = "error";
        milestone("error");
    }

    function retry() {
        cancel();
        errorMessage = "";
        phase = "loading";
        startIfPresented();
    }
}
