-- Processor state machine against the "fsm" steps of the shared behaviour table, named by
-- the generic table.
library ieee;
use ieee.std_logic_1164.all;
use std.textio.all;

entity tb_proc_fsm is
  generic (table : string := "module_behaviour.tbl");
end entity tb_proc_fsm;

architecture sim of tb_proc_fsm is
  signal CLK, RST, REQ, DETECT, CANCEL : std_logic := '0';
  signal HANDLING, PENDING, FETCH : std_logic;
begin
  dut : entity work.plg_proc_fsm
    port map (CLK => CLK, RST => RST, INTR_REQ => REQ, INTR_DETECT => DETECT,
              INTR_CANCEL => CANCEL, INTR_HANDLING => HANDLING, INTR_PENDING => PENDING,
              FETCH_ENB => FETCH);

  process
    file steps_file : text;
    variable status : file_open_status;
    variable l : line;
    variable tag, action : string(1 to 16);
    variable tag_len, action_len : natural;
    variable inputs : std_logic_vector(3 downto 0);
    variable want : std_logic_vector(2 downto 0);
    variable bit_v : std_logic;
    variable row, steps, errors : natural := 0;
  begin
    file_open(status, steps_file, table, read_mode);
    assert status = open_ok report "FAIL: cannot open the behaviour table " & table
      severity failure;
    while not endfile(steps_file) loop
      readline(steps_file, l);
      row := row + 1;
      sread(l, tag, tag_len);
      if tag_len > 0 and tag(1 to tag_len) = "fsm" then
        sread(l, action, action_len);
        for i in 3 downto 0 loop
          read(l, bit_v);
          inputs(i) := bit_v;
        end loop;
        for i in 2 downto 0 loop
          read(l, bit_v);
          want(i) := bit_v;
        end loop;
        steps := steps + 1;
        RST <= inputs(3);
        REQ <= inputs(2);
        DETECT <= inputs(1);
        CANCEL <= inputs(0);
        wait for 2 ns;
        if action(1 to action_len) = "tick" then
          CLK <= '1';
          wait for 5 ns;
          CLK <= '0';
        end if;
        wait for 3 ns;
        if (HANDLING & PENDING & FETCH) /= want then
          report "FAIL line " & integer'image(row) & ": outputs " &
            to_string(std_logic_vector'(HANDLING & PENDING & FETCH)) & ", expected " &
            to_string(want) severity error;
          errors := errors + 1;
        end if;
      end if;
    end loop;
    file_close(steps_file);
    if steps = 0 then
      report "FAIL: no fsm steps in " & table severity error;
    elsif errors = 0 then
      report "PASS";
    else
      report "FAIL: " & integer'image(errors) & " errors" severity error;
    end if;
    wait;
  end process;
end architecture sim;
