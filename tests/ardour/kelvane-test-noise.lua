ardour {
	["type"]    = "dsp",
	name        = "Kelvane Test Noise",
	category    = "Utility",
	license     = "GPL-3",
	author      = "Kelvane",
	description = [[White noise for Kelvane's host tests: while the transport rolls, each sample is a
hash of its position in the session, so every run and every export of a session plays the same
signal, which the test writes into a file for the render tool. Silent when stopped.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

-- The test computes the same function: a 32-bit integer hash of 2 * sample + channel,
-- scaled to -0.25 .. 0.25.
local function hash (i)
	local h = (i * 0x9E3779B1) & 0xffffffff
	h = h ~ (h >> 16)
	h = (h * 0x85EBCA6B) & 0xffffffff
	h = h ~ (h >> 13)
	h = (h * 0xC2B2AE35) & 0xffffffff
	return h ~ (h >> 16)
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local start = Session:transport_sample ()
	for c = 1, #outs do
		local out = outs[c]:array ()
		for i = 1, n_samples do
			if rolling then
				out[i] = 0.25 * (hash (2 * (start + i - 1) + c - 1) / 2147483648.0 - 1.0)
			else
				out[i] = 0.0
			end
		end
	end
end
