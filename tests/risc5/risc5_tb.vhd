-- Testbench of a generated processor with the risc5 memory and interrupt ports, the VHDL twin
-- of risc5_tb.v: the same memories, cycles, printed end state and port trace. The data memory
-- serves bytes, half words and words in risc5_tb.v's big-endian lanes (loaded and stored).
--
-- Generics: image (read into both memories), halt (the address of the final self-jump),
-- latency (cycles the memories wait before they answer; the instruction memory answers at
-- once when it is 0), irq (1: interrupt request held active), trace (file of the per-cycle
-- port trace, none when empty), maxcycles.
-- The processor is the component `processor'; the configuration that vhdl_select.sh writes
-- binds it to the generated top level and puts probes on the register file and on the
-- saved-address and status registers, which drive the signals of risc5_tb_state.
library IEEE;
use IEEE.std_logic_1164.all;

package risc5_tb_state is
  -- The register file's write port and the two registers' outputs, as the probes see them.
  signal gpr_we : std_logic;
  signal gpr_wa : std_logic_vector(4 downto 0);
  signal gpr_wd : std_logic_vector(31 downto 0);
  signal epc : std_logic_vector(31 downto 0);
  signal msr : std_logic_vector(31 downto 0);
end package risc5_tb_state;

library IEEE;
use IEEE.std_logic_1164.all;
use IEEE.numeric_std.all;
use std.textio.all;
use work.risc5_tb_state;

entity risc5_tb is
  generic (
    image : string;
    halt : natural;
    latency : natural := 0;
    irq : natural := 0;
    trace : string := "";
    maxcycles : natural := 20000;
    interrupts : natural := 1  -- 0: a processor without interrupts (no epc and msr lines)
  );
end entity risc5_tb;

architecture sim of risc5_tb is
  component processor
    port (
      clk : in std_logic;
      rst : in std_logic;
      im_addr : out std_logic_vector(31 downto 0);
      im_req : out std_logic;
      im_cancel : out std_logic;
      im_rdata : in std_logic_vector(31 downto 0);
      im_ack : in std_logic;
      im_err : in std_logic;
      dm_addr : out std_logic_vector(31 downto 0);
      dm_wdata : out std_logic_vector(31 downto 0);
      dm_req : out std_logic;
      dm_rw : out std_logic;
      dm_mode : out std_logic_vector(1 downto 0);
      dm_ext : out std_logic;
      dm_cancel : out std_logic;
      dm_rdata : in std_logic_vector(31 downto 0);
      dm_ack : in std_logic;
      dm_err : in std_logic;
      irq : in std_logic
    );
  end component processor;

  constant WORDS : natural := 16384;
  constant IBYTES : natural := 4;
  -- The answered fetches of the halt jump's own loop that end a run (procedure fetched).
  constant HALT_FETCHES : natural := 6;
  type word_array is array (0 to WORDS - 1) of std_logic_vector(31 downto 0);
  type register_array is array (0 to 31) of std_logic_vector(31 downto 0);

  signal clk : std_logic := '0';
  signal rst : std_logic := '1';
  signal irq_line : std_logic := '0';
  signal im_addr : std_logic_vector(31 downto 0);
  signal im_req, im_cancel : std_logic;
  signal im_rdata : std_logic_vector(31 downto 0) := (others => '0');
  signal im_ack : std_logic := '0';
  signal im_err : std_logic := '0';
  signal dm_addr, dm_wdata : std_logic_vector(31 downto 0);
  signal dm_req, dm_rw, dm_ext, dm_cancel : std_logic;
  signal dm_mode : std_logic_vector(1 downto 0);
  signal dm_rdata : std_logic_vector(31 downto 0) := (others => '0');
  signal dm_ack : std_logic := '0';
  signal dm_err : std_logic := '0';
  signal gpr : register_array := (others => (others => '0'));

  -- Verilog's %b of one bit.
  function bit_text(b : std_logic) return character is
  begin
    case b is
      when '0' | 'L' => return '0';
      when '1' | 'H' => return '1';
      when 'Z' => return 'z';
      when others => return 'x';
    end case;
  end function;

  function bits_text(v : std_logic_vector) return string is
    variable text : string(1 to v'length);
    variable i : positive := 1;
  begin
    for b in v'range loop
      text(i) := bit_text(v(b));
      i := i + 1;
    end loop;
    return text;
  end function;

  -- Verilog's %h of a vector whose width is a multiple of 4: a digit is x (z) when all its
  -- bits are, X (Z) when some are.
  function hex_text(v : std_logic_vector) return string is
    constant digits : string(1 to 16) := "0123456789abcdef";
    constant bits : string(1 to v'length) := bits_text(v);
    variable text : string(1 to v'length / 4);
    variable value, unknown, high : natural;
  begin
    for d in text'range loop
      value := 0;
      unknown := 0;
      high := 0;
      for b in 0 to 3 loop
        value := value * 2;
        case bits((d - 1) * 4 + b + 1) is
          when '1' => value := value + 1;
          when 'x' => unknown := unknown + 1;
          when 'z' => high := high + 1;
          when others => null;
        end case;
      end loop;
      if unknown = 4 then
        text(d) := 'x';
      elsif high = 4 then
        text(d) := 'z';
      elsif unknown > 0 then
        text(d) := 'X';
      elsif high > 0 then
        text(d) := 'Z';
      else
        text(d) := digits(value + 1);
      end if;
    end loop;
    return text;
  end function;

  function word_index(address : std_logic_vector(31 downto 0)) return natural is
  begin
    if is_x(address(15 downto 2)) then
      return 0;
    end if;
    return to_integer(unsigned(address(15 downto 2)));
  end function;

  -- A byte's (dm_mode "00") or half word's ("01") shift in its word, big endian: the byte at a
  -- word's address is its most significant.
  function lane_shift(address : std_logic_vector(31 downto 0);
                      mode : std_logic_vector(1 downto 0)) return natural is
  begin
    if is_x(address(1 downto 0)) then
      return 0;
    elsif mode = "00" then
      return (3 - to_integer(unsigned(address(1 downto 0)))) * 8;
    end if;
    return (1 - to_integer(unsigned(address(1 downto 1)))) * 16;
  end function;

  -- The byte's or half word's bits, in the low bits.
  function lane_mask(mode : std_logic_vector(1 downto 0)) return unsigned is
  begin
    if mode = "00" then
      return to_unsigned(16#ff#, 32);
    end if;
    return to_unsigned(16#ffff#, 32);
  end function;

  -- What a load of word returns: the whole word ("10", "11"), or the addressed lanes in the low
  -- bits, sign-extended when ext is '1' and zero-extended otherwise.
  function loaded(word, address : std_logic_vector(31 downto 0);
                  mode : std_logic_vector(1 downto 0); ext : std_logic) return std_logic_vector is
    constant mask : unsigned(31 downto 0) := lane_mask(mode);
    constant part : unsigned(31 downto 0) :=
      shift_right(unsigned(word), lane_shift(address, mode)) and mask;
  begin
    if mode(1) = '1' then
      return word;
    elsif ext = '1' and (part and not shift_right(mask, 1)) /= 0 then
      return std_logic_vector(part or not mask);
    end if;
    return std_logic_vector(part);
  end function;

  -- word after a store of data: the whole word, or data's low byte or half word in its lanes.
  function stored(word, data, address : std_logic_vector(31 downto 0);
                  mode : std_logic_vector(1 downto 0)) return std_logic_vector is
    constant shift : natural := lane_shift(address, mode);
    constant lanes : unsigned(31 downto 0) := shift_left(lane_mask(mode), shift);
  begin
    if mode(1) = '1' then
      return data;
    end if;
    return std_logic_vector((unsigned(word) and not lanes)
                            or (shift_left(unsigned(data), shift) and lanes));
  end function;

  procedure print(text : string) is
    variable l : line;
  begin
    write(l, text);
    writeline(output, l);
  end procedure;
begin
  dut : processor
    port map (
      clk => clk, rst => rst, irq => irq_line,
      im_addr => im_addr, im_req => im_req, im_cancel => im_cancel,
      im_rdata => im_rdata, im_ack => im_ack, im_err => im_err,
      dm_addr => dm_addr, dm_wdata => dm_wdata, dm_req => dm_req, dm_rw => dm_rw,
      dm_mode => dm_mode, dm_ext => dm_ext, dm_cancel => dm_cancel,
      dm_rdata => dm_rdata, dm_ack => dm_ack, dm_err => dm_err);

  clk <= not clk after 5 ns;

  reset : process
  begin
    wait until rising_edge(clk);
    wait until rising_edge(clk);
    wait for 1 ns;
    rst <= '0';
    if irq = 1 then
      irq_line <= '1';
    end if;
    wait;
  end process;

  -- The register file's contents, replayed from its write port as it clocks them in.
  registers : process (clk, rst)
  begin
    if rst = '1' then
      gpr <= (others => (others => '0'));
    elsif rising_edge(clk) then
      if risc5_tb_state.gpr_we = '1' and not is_x(risc5_tb_state.gpr_wa)
         and unsigned(risc5_tb_state.gpr_wa) /= 0 then
        gpr(to_integer(unsigned(risc5_tb_state.gpr_wa))) <= risc5_tb_state.gpr_wd;
      end if;
    end if;
  end process;

  -- The memories answer on the rising edge; the trace and the end check run on the falling one.
  bench : process
    file image_file : text;
    file trace_file : text;
    variable l : line;
    variable word : std_logic_vector(31 downto 0);
    variable good : boolean;
    variable imem, dmem : word_array := (others => (others => '0'));
    variable written : bit_vector(0 to WORDS - 1) := (others => '0');
    variable count, icount, dcount, halts, cycle : natural := 0;
    -- The address of the last fetch, once fetching.
    variable last : std_logic_vector(31 downto 0) := (others => '0');
    variable fetching : boolean := false;
    variable tracing : boolean := false;
    -- The instruction memory's registered answer, and whether it answers at once.
    variable im_ack_q, im_acked : std_logic := '0';
    variable im_rdata_q : std_logic_vector(31 downto 0) := (others => '0');
    variable im_now : boolean;

    -- The halt jump's own loop, from the fetches: an answered fetch of the halt address counts
    -- when the words fetched since the one before it each follow the last (the jump's delay
    -- slots and what it fetches, or starts to fetch and cancels, before it takes effect). The
    -- same word again (the fetch stage held) changes nothing, any other word starts the count
    -- again: a halt jump fetched behind a loop's last delay slot, which the loop's branch
    -- flushes, counts once and no more.
    procedure fetched(address : std_logic_vector(31 downto 0); answered : boolean) is
    begin
      if not fetching or address /= last then
        if answered and address = std_logic_vector(to_unsigned(halt, 32)) then
          halts := halts + 1;
        elsif not fetching or unsigned(address) /= unsigned(last) + IBYTES then
          halts := 0;
        end if;
      end if;
      last := address;
      fetching := true;
    end procedure;
  begin
    file_open(image_file, image, read_mode);
    while not endfile(image_file) and count < WORDS loop
      readline(image_file, l);
      hread(l, word, good);
      if good then
        imem(count) := word;
        count := count + 1;
      end if;
    end loop;
    file_close(image_file);
    dmem := imem;
    if trace /= "" then
      file_open(trace_file, trace, write_mode);
      tracing := true;
      write(l, string'("cycle rst irq im_addr im_req im_cancel im_rdata im_ack im_err dm_addr "
                       & "dm_wdata dm_req dm_rw dm_mode dm_ext dm_cancel dm_rdata dm_ack dm_err"));
      writeline(trace_file, l);
    end if;

    loop
      -- Instruction memory: with latency 0 it answers a request in the cycle it sees it,
      -- otherwise after `latency' waiting cycles.
      im_now := latency = 0 and rst = '0' and im_req = '1';
      if im_now then
        im_ack <= '1';
        im_rdata <= imem(word_index(im_addr));
      else
        im_ack <= im_ack_q;
        im_rdata <= im_rdata_q;
      end if;
      wait on clk, rst, im_req, im_cancel, im_addr;
      if rising_edge(clk) then
        im_acked := im_ack_q;
        im_ack_q := '0';
        if im_now then
          fetched(im_addr, true);
        elsif rst = '0' and im_req = '1' and im_acked = '0' and im_cancel = '0' then
          if icount + 1 >= latency then
            im_ack_q := '1';
            im_rdata_q := imem(word_index(im_addr));
            icount := 0;
            fetched(im_addr, true);
          else
            icount := icount + 1;
          end if;
        else
          if rst = '0' and im_req = '1' and im_cancel = '1' then
            fetched(im_addr, false);
          end if;
          icount := 0;
        end if;
        -- Data memory: the same handshake; a write stores on its acknowledge, into the lanes
        -- that dm_mode and the address select.
        dm_ack <= '0';
        if rst = '0' and dm_req = '1' and dm_ack = '0' and dm_cancel = '0' then
          if dcount >= latency then
            dm_ack <= '1';
            dcount := 0;
            if dm_rw = '1' then
              dmem(word_index(dm_addr)) :=
                stored(dmem(word_index(dm_addr)), dm_wdata, dm_addr, dm_mode);
              written(word_index(dm_addr)) := '1';
            else
              dm_rdata <= loaded(dmem(word_index(dm_addr)), dm_addr, dm_mode, dm_ext);
            end if;
          else
            dcount := dcount + 1;
          end if;
        else
          dcount := 0;
        end if;
      elsif falling_edge(clk) then
        if tracing then
          write(l, integer'image(cycle) & ' ' & bit_text(rst) & ' ' & bit_text(irq_line) & ' '
                   & hex_text(im_addr) & ' ' & bit_text(im_req) & ' ' & bit_text(im_cancel)
                   & ' ' & hex_text(im_rdata) & ' ' & bit_text(im_ack) & ' '
                   & bit_text(im_err) & ' ' & hex_text(dm_addr) & ' ' & hex_text(dm_wdata)
                   & ' ' & bit_text(dm_req) & ' ' & bit_text(dm_rw) & ' ' & bits_text(dm_mode)
                   & ' ' & bit_text(dm_ext) & ' ' & bit_text(dm_cancel) & ' '
                   & hex_text(dm_rdata) & ' ' & bit_text(dm_ack) & ' ' & bit_text(dm_err));
          writeline(trace_file, l);
        end if;
        cycle := cycle + 1;
        -- The final self-jump run several times: every older instruction has retired.
        if halts >= HALT_FETCHES or cycle >= maxcycles then
          if halts < HALT_FETCHES then
            print("timeout");
          end if;
          for r in 1 to 31 loop
            print("r" & integer'image(r) & ' ' & hex_text(gpr(r)));
          end loop;
          for i in 0 to WORDS - 1 loop
            if written(i) = '1' then
              print("mem " & hex_text(std_logic_vector(to_unsigned(i * 4, 32))) & ' '
                    & hex_text(dmem(i)));
            end if;
          end loop;
          if interrupts /= 0 then
            print("epc " & hex_text(risc5_tb_state.epc));
            print("msr " & hex_text(risc5_tb_state.msr));
          end if;
          if tracing then
            file_close(trace_file);
          end if;
          std.env.finish;
        end if;
      end if;
    end loop;
  end process;
end architecture sim;
