-- Drives Ardour headless (ardour7-lua) for Kelvane's host tests, one step per run:
--   create    a session with a stereo track: the test noise, then Kelvane
--   export    load the session, play the track and export the master bus, save the session
--   automate  load the session, draw a ramp on one of Kelvane's automation lanes, save the
--             session, then export as above
-- Settings come from the environment (see ArdourTests.cpp). Every line meant for the test
-- starts with "kelvane: ".

local function setting (name)
	local value = os.getenv (name)
	assert (value, name .. " is not set")
	return value
end

local function say (text)
	print ("kelvane: " .. text)
end

local step = setting ("KELVANE_STEP")
local folder = setting ("KELVANE_SESSION_DIR")
local name = setting ("KELVANE_SESSION_NAME")
local trackName = "Kelvane"

AudioEngine:set_backend ("JACK", "", "")
if AudioEngine:start (false) ~= 0 then
	say ("engine did not start")
	os.exit (3)
end
say ("engine running")

-- Kelvane is the second plug-in on the track, after the noise.
local function kelvaneOn (session)
	local track = session:route_by_name (trackName)
	assert (not track:isnil (), "the session has no track " .. trackName)
	local plugin = track:nth_plugin (1)
	assert (not plugin:isnil (), "the track holds no plug-in after the noise")
	return plugin
end

-- The plug-in's automation control that the host shows under `label`.
local function controlNamed (plugin, label)
	local automatable = plugin:to_insert ():to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		if not control:isnil () and (control:name () == label or control:desc ().label == label) then
			return control
		end
	end
	error ("no automation control " .. label)
end

local function report (plugin)
	say ("plug-in " .. plugin:display_name () .. (plugin:active () and " active" or " inactive"))
end

-- Plays the session range from its start and writes what reaches the master bus.
local function exportMaster (session)
	local export = session:simple_export ()
	assert (export:set_preset (setting ("KELVANE_EXPORT_PRESET")), "Ardour did not find the test's export preset")
	export:set_folder (setting ("KELVANE_EXPORT_DIR"))
	export:set_range (0, math.tointeger (setting ("KELVANE_EXPORT_SAMPLES")))
	assert (export:run_export (), "the export failed")
	say ("exported")
end

local function save (session)
	session:save_state ("", false, false, false, false, false)
end

if step == "create" then
	local session = create_session (folder, name, 48000)
	assert (session, "cannot create the session")
	local tracks = session:new_audio_track (2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	local track = tracks:front ()

	local noise = ARDOUR.LuaAPI.new_luaproc (session, "Kelvane Test Noise")
	assert (not noise:isnil (), "Ardour did not find the test noise script")
	track:add_processor_by_index (noise, 0, nil, true)

	local format = setting ("KELVANE_FORMAT")
	local plugin = ARDOUR.LuaAPI.new_plugin (session, setting ("KELVANE_PLUGIN"), ARDOUR.PluginType[format], "")
	assert (not plugin:isnil (), "Ardour did not find Kelvane as " .. format)
	track:add_processor_by_index (plugin, 1, nil, true)
	report (plugin)
	-- Nothing here needs Ardour as JACK's timebase master, and each request it sends JACK is one
	-- more chance for the race in its JACK client (see ArdourTests.cpp).
	session:cfg ():set_jack_time_master (false)
	save (session)

elseif step == "export" then
	local session = load_session (folder, name)
	assert (session, "cannot load the session")
	report (kelvaneOn (session))
	exportMaster (session)
	save (session)

elseif step == "automate" then
	local session = load_session (folder, name)
	assert (session, "cannot load the session")
	local label = setting ("KELVANE_RAMP_PARAMETER")
	local control = controlNamed (kelvaneOn (session), label)
	local lower, upper = control:desc ().lower, control:desc ().upper
	local list = control:alist ()

	-- From the parameter's lowest value at the start to a share of its range at the end.
	local last = lower + tonumber (setting ("KELVANE_RAMP_TO")) * (upper - lower)
	list:clear_list ()
	list:add (Temporal.timepos_t (0), lower, false, false)
	list:add (Temporal.timepos_t (math.tointeger (setting ("KELVANE_EXPORT_SAMPLES"))), last, false, false)
	control:set_automation_state (ARDOUR.AutoState.Play)
	say (string.format ("ramp on %s from %g to %g", label, lower, last))
	save (session)
	exportMaster (session)

else
	error ("unknown step " .. step)
end

-- Ardour 7.3 now and then frees an export's port channels twice when a session that exported is
-- closed while the engine still runs ("double free or corruption" in ~PortExportChannel). The
-- export object is released first and the engine stopped, then the session closes, destroying the
-- plug-in as usual.
collectgarbage ()
AudioEngine:stop (false)
close_session ()
say ("done")
